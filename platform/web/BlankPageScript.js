// Runs in the page's own world of the program's views, in the top frame at document start.
// Writing into a finished document reopens it, and reopening stops any navigation in flight:
// the page queued right behind a blank page would never arrive. A finished blank page
// therefore takes written text at the end of its body.
(function () {
  if (location.href !== 'about:blank') return;
  var write = document.write;
  document.write = function (html) {
    if (document.readyState === 'complete' && document.body) {
      document.body.insertAdjacentHTML('beforeend', String(html));
      return;
    }
    return write.apply(document, arguments);
  };
})();
