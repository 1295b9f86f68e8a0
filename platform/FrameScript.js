// Runs in every frame at document start: reports form submissions and the frames' own loads.
(function () {
  if (window.__tarvessaHooked) return;
  window.__tarvessaHooked = true;
  // Windows that a page opens share this script and its message channel with the window
  // that opened them; what happens in them is theirs, so they report nothing.
  try { if (window.top.opener) return; } catch (e) {}
  function post(o) {
    try { window.webkit.messageHandlers.tarvessa.postMessage(JSON.stringify(o)); } catch (e) {}
  }
  function attr(el, name) { return el && el.getAttribute ? el.getAttribute(name) : null; }
  function capture(form, submitter) {
    try {
      var enc = (attr(submitter, 'formenctype') || attr(form, 'enctype') ||
                 'application/x-www-form-urlencoded').toLowerCase();
      var method = (attr(submitter, 'formmethod') || attr(form, 'method') || 'get').toUpperCase();
      var action = attr(submitter, 'formaction') || attr(form, 'action') || location.href;
      var data = submitter ? new FormData(form, submitter) : new FormData(form);
      var body = '';
      if (enc === 'text/plain') {
        data.forEach(function (v, k) { body += k + '=' + v + '\r\n'; });
      } else {
        enc = 'application/x-www-form-urlencoded';
        var p = new URLSearchParams();
        data.forEach(function (v, k) { p.append(k, typeof v === 'string' ? v : v.name); });
        body = p.toString();
      }
      post({kind: 'form', action: action, method: method, enctype: enc, body: body});
    } catch (e) {}
  }
  // Bubble phase at the window: the page's own handlers have had their say by then.
  window.addEventListener('submit', function (e) {
    if (!e.defaultPrevented) capture(e.target, e.submitter);
  }, false);
  var submit = HTMLFormElement.prototype.submit;
  HTMLFormElement.prototype.submit = function () {
    capture(this, null);
    return submit.apply(this, arguments);
  };
  // Writing into a finished document reopens it, and reopening stops any navigation in
  // flight: the page queued right behind a blank page would never arrive. A finished blank
  // page therefore takes written text at the end of its body.
  if (location.href === 'about:blank') {
    var write = document.write;
    document.write = function (html) {
      if (document.readyState === 'complete' && document.body) {
        document.body.insertAdjacentHTML('beforeend', String(html));
        return;
      }
      return write.apply(document, arguments);
    };
  }
  if (window !== window.top) {
    post({kind: 'nav', url: location.href});
    window.addEventListener('load', function () { post({kind: 'doc', url: location.href}); });
  }
})();
