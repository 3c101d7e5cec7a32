// Runs inside the game's module before it starts. The data directory (/data) is kept in
// IndexedDB: read back before main runs, copied out after each save and when the page is
// hidden or closed.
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
  Module.ropewrapSyncs = 0;
  Module.ropewrapSyncData = function () {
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
