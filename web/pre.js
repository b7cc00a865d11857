// The page's side of the game (runs before the game's module starts):
// - the command line from the page's address (?script=, ?scene=, ?seed=,
//   ?size=, ?fixed-dt=, ?test-mode, ?frame-log), each value checked before it
//   is passed;
// - the data folder /data kept in the browser's IndexedDB: read back before
//   main() runs, copied there after every save (Module.zwPersist) and when the
//   page is hidden;
// - the first touch asks for full screen and starts the sound;
// - the back gesture of the browser's history is the game's back key;
// - window.zw.dump(): the same JSON as the script's dump command;
//   zw.screenPoint(name): where an object is on the page.
var Module = typeof Module !== 'undefined' ? Module : {};
(function () {
  var params = new URLSearchParams(window.location.search);
  var args = ['--data-dir', '/data'];
  var checks = {
    'script': /^[A-Za-z0-9_-]+(\/[A-Za-z0-9_.-]+)*\.txt$/,
    'scene': /^[0-9]{1,2}$/,
    'seed': /^[0-9]{1,20}$/,
    'size': /^[0-9]{2,5}x[0-9]{2,5}$/,
    'fixed-dt': /^[0-9]*\.?[0-9]+$/,
  };
  Object.keys(checks).forEach(function (name) {
    var value = params.get(name);
    if (value === null) return;
    if (!checks[name].test(value) || value.indexOf('..') >= 0) {
      console.error('zabberwick: ignored the page parameter ' + name + '=' + value);
      return;
    }
    // A script names a file packed under assets/scripts.
    args.push('--' + name, name === 'script' ? '/assets/scripts/' + value : value);
  });
  if (params.has('test-mode')) args.push('--test-mode');
  // The frame log (one line a frame: times, allocations) kept in memory for
  // zw.frameLog().
  if (params.has('frame-log')) args.push('--frame-log', '/tmp/frame-log.tsv');
  Module.arguments = args;

  // A fixed size (for repeatable runs and measurements) sets the canvas's
  // size on the page; otherwise it fills the window.
  var size = params.get('size');
  if (size && checks.size.test(size)) {
    var wh = size.split('x');
    var ratio = window.devicePixelRatio || 1;
    Module.zwFixedSize = { width: wh[0] / ratio, height: wh[1] / ratio };
  }

  Module.canvas = Module.canvas || document.getElementById('canvas');
  if (Module.zwFixedSize) {
    Module.canvas.style.width = Module.zwFixedSize.width + 'px';
    Module.canvas.style.height = Module.zwFixedSize.height + 'px';
  }

  // ---- the data folder in IndexedDB
  Module.zwStorageRefused = false;
  Module.zwSyncing = false;
  Module.zwSyncAgain = false;
  Module.zwStoreReady = false;
  Module.zwPersist = function () {
    if (!Module.zwStoreReady) return;
    if (Module.zwSyncing) {
      Module.zwSyncAgain = true;
      return;
    }
    Module.zwSyncing = true;
    FS.syncfs(false, function (err) {
      Module.zwSyncing = false;
      Module.zwStorageRefused = !!err;
      if (err) console.error('zabberwick: the browser refused to store the game\'s progress: ' + err);
      if (Module.zwSyncAgain) {
        Module.zwSyncAgain = false;
        Module.zwPersist();
      }
    });
  };
  Module.preRun = Module.preRun || [];
  Module.preRun.push(function () {
    FS.mkdir('/data');
    try {
      FS.mount(IDBFS, {}, '/data');
    } catch (e) {
      Module.zwStorageRefused = true;
      console.error('zabberwick: no browser storage for the game\'s progress: ' + e);
      return;
    }
    // main() waits until the stored folder is read back.
    addRunDependency('zw-data');
    FS.syncfs(true, function (err) {
      if (err) {
        Module.zwStorageRefused = true;
        console.error('zabberwick: cannot read the game\'s stored progress: ' + err);
      }
      Module.zwStoreReady = true;
      removeRunDependency('zw-data');
    });
    // Asks the browser not to clear the storage under pressure.
    if (navigator.storage && navigator.storage.persist) navigator.storage.persist().catch(function () {});
  });
  document.addEventListener('visibilitychange', function () {
    if (document.visibilityState === 'hidden') Module.zwPersist();
  });

  // ---- the first touch: full screen (phones), sound (every browser waits
  // for a gesture before it plays)
  function resumeSound() {
    var sdl = Module.SDL2;
    if (sdl && sdl.audioContext && sdl.audioContext.state === 'suspended') sdl.audioContext.resume();
  }
  var askedFullScreen = false;
  function firstTouch() {
    resumeSound();
    if (askedFullScreen || Module.zwFixedSize) return;
    askedFullScreen = true;
    var root = document.documentElement;
    var ask = root.requestFullscreen || root.webkitRequestFullscreen;
    if (ask) {
      var asked = ask.call(root);
      if (asked && asked.catch) asked.catch(function () {});
    }
  }
  // A touch's end is what lets a page ask for full screen (its start does not).
  window.addEventListener('touchend', firstTouch, { passive: true });
  window.addEventListener('mousedown', resumeSound);
  window.addEventListener('keydown', resumeSound);

  // ---- the history's back gesture is the back key: one entry of the page's
  // own stays on top while the game runs.
  var backHeld = false;
  function pressBack() {
    if (!Module._zw_back || backHeld) return;
    backHeld = true;
    Module._zw_back(1);
    // Released two frames later, so the game sees it go down first.
    requestAnimationFrame(function () {
      requestAnimationFrame(function () {
        Module._zw_back(0);
        backHeld = false;
      });
    });
  }
  Module.zwGameRunning = false;
  Module.onRuntimeInitialized = function () {
    Module.zwGameRunning = true;
    history.pushState({ zabberwick: true }, '');
    window.addEventListener('popstate', function () {
      if (!Module.zwGameRunning) return;
      history.pushState({ zabberwick: true }, '');
      pressBack();
    });
  };
  // The game ended (it quit, or a script finished): the progress is copied
  // out, and a game that quit leaves the page the way the player came.
  Module.zwEnded = function (status) {
    Module.zwGameRunning = false;
    Module.zwExitStatus = status;
    Module.zwPersist();
    if (params.has('script')) return;
    // Where there is no page to go back to, the page says what happened.
    var status = document.getElementById('status');
    if (status) status.textContent = 'The game has ended. Reload the page to play again.';
    history.go(-2);
  };

  window.zw = {
    dump: function () {
      if (!Module._zw_dump) return null;
      return JSON.parse(UTF8ToString(Module._zw_dump()));
    },
    // An object's place on the page in CSS pixels from the canvas's top
    // left, or null when it is not shown.
    screenPoint: function (name) {
      var text = Module.ccall('zw_screen_point', 'string', ['string'], [name]);
      if (!text) return null;
      var xy = text.split(' ').map(Number);
      var rect = Module.canvas.getBoundingClientRect();
      return { x: rect.left + xy[0] * rect.width / Module.canvas.width,
               y: rect.top + xy[1] * rect.height / Module.canvas.height };
    },
    frameLog: function () {
      try { return FS.readFile('/tmp/frame-log.tsv', { encoding: 'utf8' }); } catch (e) { return null; }
    },
    ended: function () { return Module.zwExitStatus !== undefined; },
    exitStatus: function () { return Module.zwExitStatus; },
    storageRefused: function () { return Module.zwStorageRefused; },
    syncing: function () { return Module.zwSyncing || Module.zwSyncAgain; },
  };
})();
