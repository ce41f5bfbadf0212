// The page's side of the game's browser seams, run before the program starts:
// the player's folder in the browser's storage, the replay the page was asked
// to verify or watch, the pass hooks the loop calls (app/web/ProgramStart.cpp),
// and what the page shows when the game cannot start or has given its verdict.

// The player's folder: the browser's storage (IndexedDB) mounted at /player and
// read before main() runs. Verifying a replay fetched from an address needs none
// of it (and never writes it): a folder in memory stands in.
Module.preRun = [].concat(Module.preRun || [], function () {
  var request = Module.quorixRequest;
  FS.mkdir('/player');
  if (!request || request.mode != 'verify' || request.kept) {
    FS.mount(IDBFS, {}, '/player');
    Module.addRunDependency('player-folder');
    FS.syncfs(true, function (error) {
      if (error) Module.printErr('quorix: the browser\'s storage cannot be read: ' + error);
      Module.removeRunDependency('player-folder');
      if (Module.quorixFilesShown) Module.quorixFilesShown();
    });
  }
  // A replay from an address is fetched into /fetched before main() runs; one
  // that cannot be had is left missing, and the game says so as for any file.
  if (request && !request.kept) {
    FS.mkdir('/fetched');
    Module.addRunDependency('replay');
    fetch(request.address, { cache: 'no-store' }).then(function (answer) {
      if (!answer.ok) throw new Error('HTTP ' + answer.status);
      return answer.arrayBuffer();
    }).then(function (bytes) {
      FS.writeFile(request.file, new Uint8Array(bytes));
    }).catch(function (error) {
      console.log('quorix: ' + request.address + ' cannot be fetched: ' + error.message);
    }).then(function () {
      Module.removeRunDependency('replay');
    });
  }
});

// The page draws the canvas at the size it is shown (index.html), which may be
// fewer pixels than the game's window: the mouse's place and motion outside a
// pointer lock are still counted in the window's pixels, as when the canvas was
// the window's size.
Module.preRun.push(function () {
  var calculate = Browser.calculateMouseEvent;
  Browser.calculateMouseEvent = function (event) {
    var beforeX = Browser.mouseX;
    var beforeY = Browser.mouseY;
    calculate(event);
    var screen = SDL.screen && SDL.surfaces[SDL.screen];
    var canvas = Module.canvas;
    if (Browser.pointerLock || !screen || /^touch/.test(event.type) || !canvas.width || !canvas.height)
      return;
    Browser.mouseX *= screen.width / canvas.width;
    Browser.mouseY *= screen.height / canvas.height;
    Browser.mouseMovementX = Browser.mouseX - beforeX;
    Browser.mouseMovementY = Browser.mouseY - beforeY;
  };
});

// Verifying shows nothing, but the game draws every frame to compute its
// shapes' outlines: it draws into a GL context of its own on the hidden canvas.
if (Module.quorixRequest && Module.quorixRequest.mode == 'verify') {
  Module.onRuntimeInitialized = function () {
    // One pixel: what is drawn there is never shown, and a bigger canvas only costs time.
    Module.canvas.width = 1;
    Module.canvas.height = 1;
    Browser.createContext(Module.canvas, true, true, { antialias: false, preserveDrawingBuffer: false });
  };
}

// Copies the player's folder into the browser's storage. IDBFS writes all
// changes in one IndexedDB transaction: a closed tab leaves the old files or the
// new. A copy asked for while one runs follows it.
(function () {
  var running = false;
  var again = false;
  Module.quorixKeepFiles = function () {
    if (running) {
      again = true;
      return;
    }
    running = true;
    FS.syncfs(false, function (error) {
      running = false;
      if (error) Module.printErr('quorix: the browser\'s storage cannot be written: ' + error);
      else if (Module.quorixFilesKept) Module.quorixFilesKept();
      if (Module.quorixFilesShown) Module.quorixFilesShown();
      if (again) {
        again = false;
        Module.quorixKeepFiles();
      }
    });
  };
})();

// The pass hooks and what tests and the page may read (window.quorix).
(function () {
  var passes = 0;
  var holdAt = 0;
  var keptWrites = 0;
  var api = {
    // Passes the game has run.
    passes: function () { return passes; },
    // The game stops after pass n (counted from the start) and keeps that pass's
    // frame in quorix.frame; 0 lets it run on.
    holdAt: function (n) { holdAt = n; api.frame = null; },
    // The frame of the pass held at: {width, height, pixels} (RGBA rows, bottom row first).
    frame: null,
    // The Web Audio context's state: 'running', 'suspended', or 'none' before the game opens audio.
    audioState: function () {
      return typeof SDL != 'undefined' && SDL.audioContext ? SDL.audioContext.state : 'none';
    },
    // Completed copies of the player's folder into the browser's storage.
    filesKept: function () { return keptWrites; },
    // What the game printed, line by line.
    lines: [],
    // What the game printed on its standard output alone.
    printed: [],
    // main()'s exit status once it ended (a verdict, a watched replay's end, a failed start).
    exitStatus: null,
  };
  window.quorix = api;
  Module.quorixFilesKept = function () { keptWrites++; };
  Module.quorixHeld = function () { return holdAt > 0 && passes >= holdAt; };
  Module.quorixPassDone = function () {
    passes++;
    resumeAudioOnPad();
    return holdAt > 0 && passes == holdAt ? 1 : 0;
  };
  Module.quorixKeepFrame = function (width, height, pixels) {
    api.frame = { width: width, height: height, pixels: pixels };
  };

  // Browsers start audio suspended until the player's first input: the game's
  // own SDL resumes it on a key or a click, a pad's button does it here. The
  // game's sounds wait meanwhile: nothing is mixed while no audio is played.
  function resumeAudioOnPad() {
    if (typeof SDL == 'undefined' || !SDL.audioContext || SDL.audioContext.state != 'suspended') return;
    var pads = navigator.getGamepads ? navigator.getGamepads() : [];
    for (var i = 0; i < pads.length; i++) {
      if (!pads[i]) continue;
      for (var b = 0; b < pads[i].buttons.length; b++) {
        if (pads[i].buttons[b].pressed) {
          SDL.audioContext.resume();
          return;
        }
      }
    }
  }

  // The browser lets the mouse go on Escape and may keep that Escape from the
  // page: the game gets its Escape all the same (a game is left). A second one,
  // when the page saw the key too, meets the title, where Escape does nothing.
  var pointerLocked = false;
  document.addEventListener('pointerlockchange', function () {
    var locked = !!document.pointerLockElement;
    if (pointerLocked && !locked && document.hasFocus() && typeof SDL != 'undefined' && SDL.receiveEvent) {
      ['keydown', 'keyup'].forEach(function (type) {
        SDL.receiveEvent({ type: type, keyCode: 27, location: 0, preventDefault: function () {} });
      });
    }
    pointerLocked = locked;
  });

  function print(text) {
    api.lines.push(text);
    api.printed.push(text);
    console.log(text);
  }
  Module.print = print;
  Module.printErr = function (text) {
    api.lines.push(text);
    console.warn(text);
  };
  // The end of main(): a verdict when the page verifies a replay (0 it
  // verifies, 1 it parted, 2 it was refused), the end of a watched replay (the
  // loop stops on its last picture), else a failed start, whose lines the page
  // shows.
  Module.quit = function (status, toThrow) {
    var request = Module.quorixRequest;
    api.exitStatus = status;
    if (request && request.mode == 'verify') {
      if (Module.quorixVerdict) Module.quorixVerdict(status, api.printed.slice());
    } else if (request && status === 0) {
      if (Module.pauseMainLoop) Module.pauseMainLoop();
    } else if (status !== 0 && Module.quorixFailed) {
      Module.quorixFailed(api.lines.join('\n'));
    }
    throw toThrow;
  };
  Module.onAbort = function (what) {
    if (Module.quorixFailed) Module.quorixFailed(api.lines.concat(String(what)).join('\n'));
  };
})();
