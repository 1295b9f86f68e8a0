// Runs in every frame at document start, in a script world of the program's own: the page's
// scripts share the frame's document with it but none of its variables, so they can neither
// reach its message channel nor change what it reads of the frame (its place and origin come
// from the frame's own window and location, which a page cannot redefine). Every report is
// stamped with the frame it comes from. It reports the frame itself, a link being followed,
// a form being submitted (with its body, which the engine's navigation policy does not show),
// and a frame's own loads.
(function () {
  'use strict';
  var channel;
  try { channel = window.webkit.messageHandlers.tarvessa; } catch (e) {}
  if (!channel) return;
  var stamp = {
    frame: Date.now().toString(36) + '.' + Math.random().toString(36).slice(2),
    top: window === window.top,
    origin: String(location.origin)
  };
  function post(kind, url, extra) {
    var o = {kind: kind, frame: stamp.frame, top: stamp.top, origin: stamp.origin,
             url: String(url)};
    if (extra) for (var k in extra) o[k] = extra[k];
    try { channel.postMessage(JSON.stringify(o)); } catch (e) {}
  }
  post('frame', location.href);

  // Capture phase at the window, which no page handler can keep from running: a link
  // activated by a click or a key, or by a script's click(), in this frame.
  window.addEventListener('click', function (e) {
    for (var el = e.target; el; el = el.parentNode) {
      if (el.localName === 'a' || el.localName === 'area') {
        var href = el.href;
        if (href && typeof href === 'object') href = href.baseVal; // an SVG link
        if (href) post('intent', href);
        return;
      }
    }
  }, true);

  // A submission builds its entry list after its submit event went through, and that fires
  // formdata at the form, for a submit button, requestSubmit() and submit() alike. The submit
  // event, just before, names the button that submitted.
  var submitter = null;
  window.addEventListener('submit', function (e) { submitter = e.submitter || null; }, true);
  window.addEventListener('formdata', function (e) {
    var form = e.target, by = submitter && submitter.form === form ? submitter : null;
    submitter = null;
    try {
      var has = function (name) { return by && by.hasAttribute(name); };
      var method = (has('formmethod') ? by.formMethod : form.method).toUpperCase();
      if (method === 'DIALOG') return;
      var enc = has('formenctype') ? by.formEnctype : form.enctype;
      var action = has('formaction') ? by.formAction : form.action;
      var body = '';
      if (enc === 'text/plain') {
        e.formData.forEach(function (v, k) { body += k + '=' + v + '\r\n'; });
      } else {
        enc = 'application/x-www-form-urlencoded';
        var p = new URLSearchParams();
        e.formData.forEach(function (v, k) { p.append(k, typeof v === 'string' ? v : v.name); });
        body = p.toString();
      }
      // A body larger than any login form is not carried: the program would drop the report,
      // and the link to the frame that submitted must still be made.
      if (body.length > 1048576) post('intent', action);
      else post('form', action, {method: method, enctype: enc, body: body});
    } catch (err) {}
  }, true);

  // A Ctrl+wheel turn zooms the game only if the page leaves it alone: looked at once the
  // turn's dispatch is over, so a page handler registered after this one still counts.
  window.addEventListener('wheel', function (e) {
    if (!e.ctrlKey || !e.deltaY) return;
    var dir = e.deltaY < 0 ? 'in' : 'out';
    setTimeout(function () { if (!e.defaultPrevented) post('wheel', location.href, {dir: dir}); }, 0);
  }, {passive: true});

  if (!stamp.top) {
    post('nav', location.href);
    window.addEventListener('load', function () { post('doc', location.href); });
  }
})();
