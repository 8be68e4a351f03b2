// The page's half of the browser build: what the platform layer asks of the page (sleeping
// so that the page gets its turn, the page going away, full screen, the error dialog, the
// end of a run) and the persistent folder that holds the settings file.
//
// The program runs as one call stack that Asyncify unwinds whenever it waits; each wait
// below hands the browser control and resumes the program from a page event or a timer.

mergeInto(LibraryManager.library, {
  // Beside the file system: the runtime helpers SDL's own JavaScript calls, which
  // Emscripten's SDL port would pull in (the audio context resumed at the player's first
  // key or click, and calls into the program from the audio callback).
  $QxPage__deps: ['$FS', '$IDBFS', '$PATH', '$ENV', '$autoResumeAudioContext', '$dynCall'],
  $QxPage__postset: 'addOnPreRun(QxPage.mountFolder); QxPage.watchPage();',
  $QxPage: {
    // Mounted before main runs and loaded from IndexedDB; the C++ side names it too.
    folder: '/quendrix',
    // Resumes the program's current timed sleep early.
    wake: null,
    // True from the opening of the game screen: only then does the page going away mean
    // a close request (before it, the run has nothing to keep).
    playing: false,
    closeRequested: false,
    // The page was hidden during play: the program writes the settings at its next turn.
    keepRequested: false,
    // Answers the write the program waits for, when the page is closed meanwhile.
    answerWrite: null,
    // The page is going away: the database gets no later turn to begin a write.
    closing: false,
    // Paths the database holds as last written; null until the folder is loaded.
    stored: null,

    // No database to keep the folder in (none in this browser, or one that never
    // answered): play goes on with the folder in memory only, and the page says so.
    unkept: false,
    // The folder's mount, once mounted.
    mount: null,
    // How long the database may take to answer before play goes on without it.
    databaseWaitMs: 2000,

    mountFolder: function() {
      // The SDL driver asks for the desktop's display drivers unless one is named; a page
      // has only Emscripten's canvas.
      ENV['SDL_VIDEODRIVER'] = 'emscripten';
      var folderFs = Object.assign({}, IDBFS, { syncfs: QxPage.syncFolder });
      FS.mkdir(QxPage.folder);
      var mount = FS.mount(folderFs, {}, QxPage.folder);
      QxPage.mount = mount.mount;
      addRunDependency('qx-folder');
      var started = false;
      function start(kept, why) {
        if (started) return;
        started = true;
        if (!kept) QxPage.playUnkept(why);
        removeRunDependency('qx-folder');
      }
      // Some private windows and embedded browsers have no IndexedDB at all.
      if (typeof indexedDB === 'undefined' || !indexedDB) {
        start(false, 'no IndexedDB');
        return;
      }
      var timer = setTimeout(function() { start(false, 'IndexedDB did not answer'); },
        QxPage.databaseWaitMs);
      IDBFS.syncfs(mount.mount, true, function(err) {
        clearTimeout(timer);
        if (!err) QxPage.watchDatabase(mount.mount);
        QxPage.stored = err ? null : QxPage.localPaths(mount.mount);
        start(!err, err);
      });
    },

    playUnkept: function(why) {
      QxPage.unkept = true;
      console.warn('Quendrix: the settings will not be kept: ' + why);
      var line = typeof document !== 'undefined' && document.getElementById('unkept');
      if (line) line.hidden = false;
    },

    // The open connection is given up when another tab (or the browser's tools) deletes
    // or upgrades the database, or the browser closes it (the site's data cleared): held,
    // it would keep every new tab of the game waiting. The next write opens it again.
    watchDatabase: function(mount) {
      var db = IDBFS.dbs[mount.mountpoint];
      if (!db || db.qxWatched) return;
      db.qxWatched = true;
      function forget() {
        if (IDBFS.dbs[mount.mountpoint] === db) delete IDBFS.dbs[mount.mountpoint];
        QxPage.stored = null;
      }
      db.onversionchange = function() { db.close(); forget(); };
      db.onclose = forget;
    },

    localPaths: function(mount) {
      var paths = {};
      IDBFS.getLocalSet(mount, function(err, local) {
        if (!err) Object.keys(local.entries).forEach(function(p) { paths[p] = true; });
      });
      return paths;
    },

    // `callback` answered once: by the first answer, or by a failure once the database has
    // taken databaseWaitMs without one (a quota failure that fires only `abort` on a
    // transaction IDBFS watches for `error` and `complete`, a database that hangs). A late
    // answer is dropped; what the database holds is unknown then, so the next write is a
    // full one.
    withinWait: function(callback) {
      var answered = false;
      var timer = setTimeout(function() {
        QxPage.stored = null;
        answer(new Error('IndexedDB did not answer'));
      }, QxPage.databaseWaitMs);
      function answer(err) {
        if (answered) return;
        answered = true;
        clearTimeout(timer);
        callback(err);
      }
      return answer;
    },

    // The folder's syncfs, which the settings store's fsync calls land in, answered
    // within databaseWaitMs whatever the database does. A write that fails (the
    // connection closed under it, the database gone) opens the database again and is tried
    // once more; one that still fails is the store's failed save, and the page says that
    // the best score could not be kept.
    syncFolder: function(mount, populate, callback) {
      if (QxPage.unkept) {
        callback(null);
        return;
      }
      var answer = QxPage.withinWait(callback);
      if (populate) {
        QxPage.loadFolder(mount, answer);
        return;
      }
      function told(err) {
        QxPage.tellSaved(!err);
        answer(err);
      }
      QxPage.writeFolder(mount, function(err) {
        if (!err || QxPage.closing) {
          told(err);
          return;
        }
        var db = IDBFS.dbs[mount.mountpoint];
        if (db) db.close();
        delete IDBFS.dbs[mount.mountpoint];
        QxPage.stored = null;
        QxPage.writeFolder(mount, told);
      });
    },

    // The page's line about the best score, after each save: shown when one failed,
    // hidden again once one lands.
    tellSaved: function(saved) {
      if (typeof document === 'undefined') return;
      var line = document.getElementById('unkept');
      if (!line) return;
      if (!saved) {
        console.warn('Quendrix: the best score could not be kept: the browser did not store it');
        line.textContent = QxPage.unsavedText;
        line.hidden = false;
      } else if (line.textContent === QxPage.unsavedText) {
        line.hidden = true;
      }
    },
    unsavedText: 'The best score could not be kept: the browser did not store it.',

    // The database's copy of the folder over the one in memory (where it is newer).
    loadFolder: function(mount, callback) {
      IDBFS.syncfs(mount, true, function(err) {
        if (!err) QxPage.watchDatabase(mount);
        QxPage.stored = err ? null : QxPage.localPaths(mount);
        callback(err);
      });
    },

    // Before the end of a run reads the settings file again: what another tab of the game
    // saved since this one loaded the folder comes in, so that its best score is kept.
    // A database that does not answer in time leaves the folder as it is.
    refreshFolder: function(done) {
      if (QxPage.unkept || QxPage.closing || !QxPage.mount) {
        done();
        return;
      }
      var answered = false;
      function answer() {
        if (answered) return;
        answered = true;
        clearTimeout(timer);
        done();
      }
      var timer = setTimeout(answer, QxPage.databaseWaitMs);
      try {
        QxPage.loadFolder(QxPage.mount, answer);
      } catch (e) {
        answer();
      }
    },

    // Loading goes through IDBFS. Writes do not: IDBFS's own write never hears a
    // transaction that aborts (a full quota aborts it), and would wait for ever. Each
    // write is one transaction that puts every entry and deletes the ones gone (the
    // folder holds a file or two), its abort a failure like its error. Only when what the
    // database holds is unknown does a read of its list come first; otherwise the write
    // starts at once, so that one asked for while the page is being closed is under way
    // before the page goes.
    writeFolder: function(mount, callback) {
      var db = IDBFS.dbs[mount.mountpoint];
      if (QxPage.stored && db) {
        QxPage.putFolder(mount, db, callback);
        return;
      }
      try {
        IDBFS.getRemoteSet(mount, function(err, remote) {
          if (err) {
            callback(err);
            return;
          }
          QxPage.watchDatabase(mount);
          QxPage.stored = {};
          Object.keys(remote.entries).forEach(function(p) { QxPage.stored[p] = true; });
          QxPage.putFolder(mount, remote.db, callback);
        });
      } catch (e) {
        callback(e);
      }
    },

    putFolder: function(mount, db, callback) {
      var tx;
      try {
        tx = db.transaction([IDBFS.DB_STORE_NAME], 'readwrite');
      } catch (e) {
        callback(e);
        return;
      }
      var store = tx.objectStore(IDBFS.DB_STORE_NAME);
      var failed = null;
      try {
        IDBFS.getLocalSet(mount, function(err, local) {
          if (err) { failed = err; return; }
          var now = {};
          Object.keys(local.entries).forEach(function(path) {
            now[path] = true;
            IDBFS.loadLocalEntry(path, function(e, entry) {
              if (e) failed = e; else store.put(entry, path);
            });
          });
          Object.keys(QxPage.stored).forEach(function(path) {
            if (!now[path]) store.delete(path);
          });
          QxPage.stored = now;
        });
      } catch (e) {
        // The transaction ended under it (the connection closed by the browser).
        failed = e;
      }
      if (failed) {
        try { tx.abort(); } catch (e) { /* already over */ }
        QxPage.stored = null;
        callback(failed);
        return;
      }
      var answered = false;
      function answer(err) {
        if (err) QxPage.stored = null;  // unknown now: the next write is a full one
        if (answered) return;
        answered = true;
        QxPage.answerWrite = null;
        callback(err);
      }
      QxPage.answerWrite = answer;
      tx.oncomplete = function() { answer(null); };
      tx.onabort = function() { answer(tx.error || new Error('write aborted')); };
      tx.onerror = function() { answer(tx.error || new Error('write failed')); };
      if (tx.commit) tx.commit();
      // A page being closed cannot wait for the answer: the write is sent, and the run
      // goes on to its end at once.
      if (QxPage.closing) answer(null);
    },

    // Leaving the page during play (closing, reloading, another page) is the page's
    // close request: the run ends as at a desktop window's close box and the settings
    // file (with the best score) is written. The program sleeps between frames, or waits
    // for a write begun when the page was hidden just before; it is woken here so that
    // it reaches its end inside this handler, before the page is gone.
    pageGoes: function() {
      if (!QxPage.playing || QxPage.closeRequested) return;
      QxPage.closeRequested = true;
      QxPage.closing = true;
      if (QxPage.answerWrite) QxPage.answerWrite(null);
      if (QxPage.wake) QxPage.wake();
    },

    // A page hidden during play (another tab, the window minimised) may be discarded by
    // the browser without another event: the program is woken to write the settings at
    // once, then plays on with nothing shown.
    pageHidden: function() {
      if (!QxPage.playing || QxPage.closing) return;
      QxPage.keepRequested = true;
      if (QxPage.wake) QxPage.wake();
    },

    // Every sleep of the program: the browser runs meanwhile, and the program resumes
    // from a timer, or at once when the page goes away (pageGoes).
    sleep: function(ms) {
      // The call that resumes the program after a sleep comes through here too, so that
      // Asyncify can finish its rewind: every return goes through handleSleep.
      Asyncify.handleSleep(function(wakeUp) {
        // A page being closed gives no timer another turn: the rest of the run (to the
        // end of the frame, the close request, the settings written) happens now, inside
        // the handler that saw the page go.
        // A page just hidden likewise: its settings are written before it sleeps.
        if (QxPage.closing || QxPage.keepRequested) {
          wakeUp();
          return;
        }
        var timer = setTimeout(done, ms);
        function done() {
          clearTimeout(timer);
          QxPage.wake = null;
          wakeUp();
        }
        QxPage.wake = done;
      });
    },

    // A page out of sight gets no frames: the game waits here, its sound held, until the
    // page is shown again or goes away.
    waitShown: function() {
      Asyncify.handleSleep(function(wakeUp) {
        if (QxPage.closing || document.visibilityState !== 'hidden') {
          wakeUp();
          return;
        }
        var audio = Module['SDL2'] && Module['SDL2'].audioContext;
        if (audio && audio.state === 'running') audio.suspend();
        function shown() {
          if (document.visibilityState !== 'hidden') done();
        }
        function done() {
          document.removeEventListener('visibilitychange', shown);
          QxPage.wake = null;
          if (audio && !QxPage.closing) audio.resume();
          wakeUp();
        }
        document.addEventListener('visibilitychange', shown);
        QxPage.wake = done;
      });
    },

    watchPage: function() {
      if (typeof document === 'undefined') return;
      document.addEventListener('visibilitychange', function() {
        if (document.visibilityState === 'hidden') QxPage.pageHidden();
      });
      window.addEventListener('pagehide', QxPage.pageGoes);
    }
  },

  qx_page_sleep__deps: ['$QxPage'],
  qx_page_sleep: function(ms) { QxPage.sleep(ms); },

  // Emscripten's own sleep, which SDL takes for its waits and for the turn it gives the
  // browser after each frame drawn: the same sleep as the pacer's, so that the page
  // going away ends whichever the program is in.
  emscripten_sleep__deps: ['$QxPage'],
  emscripten_sleep: function(ms) { QxPage.sleep(ms); },

  qx_page_begin_play__deps: ['$QxPage', '$QxScreen'],
  qx_page_begin_play: function() {
    QxPage.playing = true;
    QxScreen.beginPlay();
    // A page already hidden when play begins keeps the settings as at a hiding.
    if (document.visibilityState === 'hidden') QxPage.pageHidden();
  },

  qx_page_refresh_folder__deps: ['$QxPage'],
  qx_page_refresh_folder: function() {
    Asyncify.handleSleep(function(wakeUp) { QxPage.refreshFolder(wakeUp); });
  },

  qx_page_close_requested__deps: ['$QxPage'],
  qx_page_close_requested: function() {
    return QxPage.closeRequested ? 1 : 0;
  },

  qx_page_wait_shown__deps: ['$QxPage'],
  qx_page_wait_shown: function() { QxPage.waitShown(); },

  qx_page_hidden: function() {
    return document.visibilityState === 'hidden' ? 1 : 0;
  },

  qx_page_take_keep_request__deps: ['$QxPage'],
  qx_page_take_keep_request: function() {
    var wanted = QxPage.keepRequested;
    QxPage.keepRequested = false;
    return wanted ? 1 : 0;
  },

  // Puts the stage (the canvas on black) into the browser's full-screen view; 1 when the
  // browser did. Browsers allow it only soon after a key press or click of the player's,
  // which the Start Game press is.
  qx_page_full_screen: function() {
    return Asyncify.handleSleep(function(wakeUp) {
      var stage = document.getElementById('stage');
      if (!stage || !stage.requestFullscreen) {
        wakeUp(0);
        return;
      }
      var answer;
      try {
        answer = stage.requestFullscreen({ navigationUI: 'hide' });
      } catch (e) {
        wakeUp(0);
        return;
      }
      Promise.resolve(answer).then(function() { wakeUp(1); }, function() { wakeUp(0); });
    });
  },

  // The page's dialog with the title and text; returns when the player dismisses it.
  qx_page_show_error: function(title, text) {
    var message = UTF8ToString(text);
    var heading = UTF8ToString(title);
    Asyncify.handleSleep(function(wakeUp) {
      var dialog = document.getElementById('error');
      if (document.fullscreenElement && document.exitFullscreen) document.exitFullscreen();
      if (!dialog || !dialog.showModal) {
        console.warn(heading + ': ' + message);
        wakeUp();
        return;
      }
      document.getElementById('error-title').textContent = heading;
      document.getElementById('error-text').textContent = message;
      dialog.addEventListener('close', function() { wakeUp(); }, { once: true });
      dialog.showModal();
    });
  },

  // The run is over: the page says so, with the scores of a run that played, and offers
  // another.
  qx_page_ended__deps: ['$QxPage', '$QxScreen'],
  qx_page_ended: function(played, score, hiScore) {
    QxPage.playing = false;
    QxScreen.endPlay();
    var scores = document.getElementById('ended-scores');
    if (scores) {
      scores.hidden = !played;
      document.getElementById('ended-score').textContent = String(score);
      document.getElementById('ended-best').textContent = String(hiScore);
    }
    if (document.fullscreenElement && document.exitFullscreen) document.exitFullscreen();
    document.getElementById('stage').hidden = true;
    document.getElementById('ended').hidden = false;
    document.title = 'Quendrix (ended)';
    var again = document.getElementById('again');
    if (again && !QxPage.closing) again.focus();
  }
});
