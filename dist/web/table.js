// The score table's side of the game's page, when a QUORIX server serves it:
// a live token for the game being played, an offer to put each finished game
// on the table (the name remembered in the browser), the verdict and rank
// beside the canvas; and, for a page opened from a table row (?entry=ID), the
// player and the score of the replay being watched. Without a server (the
// page served as plain files, without the server's mark on its body) it
// shows nothing and asks nothing. Every text from the server is
// set through textContent.
(function () {
  'use strict';
  var panel = null;
  var token = '';
  var known = {};
  var nameKey = 'quorix-table-name';

  function el(tag, text) {
    var node = document.createElement(tag);
    if (text) node.textContent = text;
    return node;
  }

  function showPanel() {
    if (panel) return panel;
    panel = el('aside');
    panel.id = 'table';
    panel.setAttribute('aria-live', 'polite');
    var keys = document.getElementById('keys');
    keys.parentNode.insertBefore(panel, keys.nextSibling);
    return panel;
  }

  function say(text) {
    var p = showPanel();
    p.textContent = '';
    p.appendChild(el('p', text));
    window.dispatchEvent(new Event('resize')); // the canvas makes room for the panel
    return p;
  }

  function api(method, path, body) {
    return fetch(path, { method: method, body: body, credentials: 'same-origin' }).then(function (answer) {
      return answer.json().then(function (json) { return { status: answer.status, body: json }; },
                                function () { return { status: answer.status, body: {} }; });
    });
  }

  // A token for the game now being played (or the next), handed to the game
  // when it can record one in its replay.
  function freshToken() {
    return api('POST', '/api/token').then(function (answer) {
      if (answer.status !== 201 || typeof answer.body.token !== 'string') return;
      token = answer.body.token;
      handOver();
    }).catch(function () { token = ''; });
  }

  // The game records the token in its replay when its build can (once its runtime runs).
  function handOver() {
    if (token && window.Module && typeof Module._quorix_set_live_token === 'function' && Module.ccall)
      Module.ccall('quorix_set_live_token', null, ['string'], [token]);
  }

  function replayNames() {
    try {
      return FS.readdir('/player/replays').filter(function (n) { return /\.qrp$/.test(n); });
    } catch (e) {
      return [];
    }
  }

  function verdictText(answer) {
    var b = answer.body || {};
    if (answer.status === 201)
      return 'On the table: rank ' + b.rank + ' with ' + b.score + ' points' + (b.live ? ', played live.' : '.');
    if (answer.status === 409 && b.entry)
      return 'This game is on the table already, rank ' + b.entry.rank + ', sent by ' + b.entry.name + '.';
    return 'Not taken: ' + (b.reason || ('the server answered ' + answer.status));
  }

  function offer(file) {
    var bytes = FS.readFile('/player/replays/' + file);
    var p = say('Put this game on the table?');
    var form = el('form');
    var name = el('input');
    name.type = 'text';
    name.maxLength = 16;
    name.required = true;
    name.placeholder = 'your name';
    name.value = localStorage.getItem(nameKey) || '';
    var send = el('button', 'Send');
    send.type = 'submit';
    form.appendChild(name);
    form.appendChild(send);
    p.appendChild(form);
    form.addEventListener('submit', function (event) {
      event.preventDefault();
      localStorage.setItem(nameKey, name.value);
      var data = new FormData();
      data.append('replay', new Blob([bytes], { type: 'application/octet-stream' }), file);
      data.append('name', name.value);
      if (token) data.append('token', token);
      send.disabled = true;
      api('POST', '/api/submit', data).then(function (answer) {
        say(verdictText(answer));
        if (answer.status === 201 || answer.status === 409) freshToken();
        document.getElementById('canvas').focus();
      }).catch(function () { say('The table cannot be reached.'); });
    });
  }

  // After the game keeps its files, a replay not seen before is a game just ended.
  function filesKept() {
    replayNames().forEach(function (file) {
      if (known[file]) return;
      known[file] = true;
      offer(file);
    });
  }

  function watching(id) {
    api('GET', '/api/entry/' + encodeURIComponent(id)).then(function (answer) {
      if (answer.status !== 200) return;
      var b = answer.body;
      var text = 'Replay: ' + b.name + ', ' + b.score + ' points' + (b.players === 2 ? ' (' + b.scores.join(' / ') + ')' : '') +
        ', rank ' + b.rank + (b.live ? ', played live' : ', uploaded');
      say(text);
      keepTitle('QUORIX: ' + b.name + ', ' + b.score);
    });
  }

  // The playback names its window after the file when it starts, which may be
  // after this answer: the page's title names the player and stays so.
  function keepTitle(title) {
    document.title = title;
    new MutationObserver(function () {
      if (document.title !== title) document.title = title;
    }).observe(document.querySelector('title'), { childList: true, characterData: true, subtree: true });
  }

  window.quorixTable = {
    // Called by the page once Module is set up, before the game starts.
    start: function () {
      // The server marks the page it serves; plain files have no table to ask.
      if (!document.body.hasAttribute('data-quorix-table')) return;
      var entry = new URLSearchParams(location.search).get('entry');
      if (entry && /^[0-9]{1,15}$/.test(entry)) return watching(entry);
      // Once the game's runtime runs (its own hooks are set by then): the replays
      // there already are not offered, each one kept after is.
      var ready = Module.onRuntimeInitialized;
      Module.onRuntimeInitialized = function () {
        if (ready) ready();
        replayNames().forEach(function (f) { known[f] = true; });
        var before = Module.quorixFilesKept;
        Module.quorixFilesKept = function () {
          if (before) before();
          filesKept();
        };
        handOver();
      };
      freshToken();
    },
  };
})();
