// The page's end of main() (Module.quit, quorix-pre.js) is taken by the
// program's exit only where emscripten reads Module.quit at start: newer
// releases (Debian 13's) build the program without that read, and exit() then
// throws past the page. NOTE: quit_ is emscripten's own name for that hook.
if (typeof quit_ !== 'undefined' && Module.quit) quit_ = Module.quit;
