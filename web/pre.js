// Runs inside the game's module before it starts. The data directory (/data) is kept in
// IndexedDB: read back before main runs, copied out right after each save and when the page
// is hidden or closed.
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  FS.mkdir('/data');
  FS.mount(IDBFS, {}, '/data');
  addRunDependency('ropewrap-data');
  FS.syncfs(true, function (err) {
    if (err) console.error('ropewrap: the saved progress could not be read: ' + err);
    removeRunDependency('ropewrap-data');
  });
});

(function () {
  var inFlight = false;
  var again = false;
  var written = {};  // path -> "mtime size" of what was last put into the database
  Module.ropewrapSyncs = 0;

  // Puts every file and folder of /data that changed since the last put into IDBFS's own
  // database, in the form its read-back expects, in one transaction issued before this call
  // returns: a tab closed the moment after a save still gets it. (FS.syncfs alone first reads
  // the database back, which takes a few turns of the event loop a closing tab does not have.)
  function putChanges() {
    var db = IDBFS.dbs['/data'];
    if (!db) return false;
    var changed = [];
    (function walk(path) {
      var stat = FS.stat(path);
      var mark = stat.mtime.getTime() + ' ' + stat.size;
      if (path !== '/data' && written[path] !== mark) changed.push([path, stat, mark]);
      if (FS.isDir(stat.mode)) {
        FS.readdir(path).forEach(function (name) {
          if (name !== '.' && name !== '..') walk(path + '/' + name);
        });
      }
    })('/data');
    if (changed.length === 0) return true;
    var tx = db.transaction([IDBFS.DB_STORE_NAME], 'readwrite');
    var store = tx.objectStore(IDBFS.DB_STORE_NAME);
    changed.forEach(function (c) {
      var entry = { timestamp: c[1].mtime, mode: c[1].mode };
      if (FS.isFile(c[1].mode)) entry.contents = FS.readFile(c[0]);
      store.put(entry, c[0]);
    });
    tx.oncomplete = function () {
      changed.forEach(function (c) { written[c[0]] = c[2]; });
    };
    tx.onerror = function (e) {
      console.error('ropewrap: the progress could not be saved to the browser: ' + tx.error);
      e.preventDefault();
    };
    if (tx.commit) tx.commit();
    return true;
  }

  Module.ropewrapSyncData = function () {
    try {
      putChanges();
    } catch (e) {
      console.error('ropewrap: the progress could not be saved to the browser: ' + e);
    }
    // Then the full copy, which also drops what was deleted; one at a time.
    if (inFlight) {
      again = true;  // a later save: copy once more when this copy is done
      return;
    }
    inFlight = true;
    FS.syncfs(false, function (err) {
      inFlight = false;
      if (err) console.error('ropewrap: the progress could not be saved to the browser: ' + err);
      else Module.ropewrapSyncs++;
      if (again) {
        again = false;
        Module.ropewrapSyncData();
      }
    });
  };
  // A phone kills hidden tabs without notice; hidden is the last moment that is sure to run.
  document.addEventListener('visibilitychange', function () {
    if (document.visibilityState === 'hidden') Module.ropewrapSyncData();
  });
  window.addEventListener('pagehide', function () { Module.ropewrapSyncData(); });
})();
