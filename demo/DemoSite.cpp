/*
 * Serves a small made-up game operator from a LoopbackServer: a login page, a game page, portal
 * pages and a 404 page. InstallDemoSite renders the login and portal pages to strings once, while
 * the game and 404 pages are built anew for each request. The login form and the guest link both
 * carry the play address; PlayPage takes the server from its query and the player from the posted
 * form, with a default when either is missing or unusable. The builders share only constant text
 * and keep nothing between requests.
 */
#include "demo/DemoSite.h"

#include "platform/Html.h"
#include "tests/loopback/LoopbackServer.h"

#include <algorithm>
#include <cctype>

namespace {

// The pages hold Chinese text as UTF-8 and name the same charset in their meta tag, so the two
// must change together.
constexpr std::string_view kHtml = "text/html; charset=utf-8";

// Shared look of the operator's portal pages.
constexpr std::string_view kPortalStyle = R"CSS(
html,body{margin:0}
body{background:#0e0905;color:#e8d9b8;min-height:100vh;
  font:15px/1.6 "Noto Sans CJK SC","Microsoft YaHei","PingFang SC","Segoe UI",sans-serif;
  background-image:radial-gradient(ellipse at 50% -10%,rgba(216,168,78,.22),transparent 60%)}
header{display:flex;align-items:center;gap:28px;padding:14px 40px;border-bottom:1px solid #3d2c15;
  background:rgba(20,13,7,.9)}
header .brand{font-family:Georgia,"Noto Serif CJK SC",serif;font-size:22px;color:#d8a84e;
  letter-spacing:.18em;text-shadow:0 0 10px rgba(216,168,78,.45)}
nav a{color:#b59a6a;text-decoration:none;margin-right:20px;font-size:14px}
nav a:hover{color:#f0c878}
main{max-width:760px;margin:48px auto;padding:0 32px}
h1{font-family:Georgia,"Noto Serif CJK SC",serif;color:#d8a84e;font-weight:normal;
  letter-spacing:.08em;border-bottom:1px solid #3d2c15;padding-bottom:12px}
.card{background:rgba(26,17,10,.85);border:1px solid #4a361b;border-radius:6px;padding:18px 22px;
  margin:18px 0;box-shadow:0 6px 24px rgba(0,0,0,.5)}
.card h2{margin:0 0 6px;font-size:16px;color:#f0c878}
.muted{color:#8f7b58;font-size:13px}
footer{text-align:center;color:#5f4f35;font-size:12px;padding:40px 0 24px}
)CSS";

// Laid out for a fixed 675 by 360 area without scroll bars; in a smaller view the rest is cut off.
// The panel takes 272 plus 48 padding, 2 border and 28 margin, 350 in all, which leaves 325 pixels
// for the brand side.
constexpr std::string_view kLoginStyle = R"CSS(
html,body{margin:0;height:100%;overflow:hidden}
body{background:#0e0905;color:#e8d9b8;
  font:14px/1.4 "Noto Sans CJK SC","Microsoft YaHei","PingFang SC","Segoe UI",sans-serif;
  background-image:radial-gradient(ellipse at 28% 58%,rgba(214,150,60,.20),transparent 55%),
    radial-gradient(ellipse at 90% 0%,rgba(120,60,20,.25),transparent 50%)}
.wrap{display:flex;align-items:center;width:675px;height:360px;margin:0 auto;box-sizing:border-box}
.brand{flex:1;display:flex;flex-direction:column;align-items:center;justify-content:center}
.lantern{position:relative;width:46px;height:62px;border-radius:40% 40% 44% 44%;
  background:radial-gradient(circle at 50% 45%,#ffe2a0,#f0a040 45%,#a4521a 100%);
  box-shadow:0 0 28px 8px rgba(255,170,70,.45),0 0 80px 20px rgba(255,140,40,.18);
  animation:flicker 2.6s ease-in-out infinite,sway 5s ease-in-out infinite;
  transform-origin:50% -40px}
.lantern:before,.lantern:after{content:"";position:absolute;left:6px;right:6px;height:6px;
  background:#3a2410;border-radius:2px}
.lantern:before{top:-5px}.lantern:after{bottom:-5px}
@keyframes flicker{0%,100%{filter:brightness(1)}40%{filter:brightness(1.18)}
  55%{filter:brightness(.92)}70%{filter:brightness(1.1)}}
@keyframes sway{0%,100%{transform:rotate(-4deg)}50%{transform:rotate(4deg)}}
h1{font-family:Georgia,"Noto Serif CJK SC",serif;color:#d8a84e;letter-spacing:.22em;
  margin:22px 0 2px;font-size:30px;font-weight:normal;text-shadow:0 0 14px rgba(216,168,78,.55)}
.sub{color:#9c8660;font-size:12px;letter-spacing:.32em}
.panel{width:272px;margin-right:28px;padding:18px 24px 16px;background:rgba(26,17,10,.88);
  border:1px solid #5a4220;border-radius:6px;
  box-shadow:0 0 0 1px #1d140b inset,0 10px 32px rgba(0,0,0,.65)}
.panel h2{margin:0 0 4px;font-size:15px;color:#f0c878;font-weight:normal;letter-spacing:.1em}
label{display:block;font-size:12px;color:#b59a6a;margin:10px 0 4px}
input{width:100%;box-sizing:border-box;padding:7px 10px;background:#170f08;color:#f3e6c8;
  border:1px solid #4a361b;border-radius:3px;font-size:14px;outline:none}
input:focus{border-color:#d8a84e;box-shadow:0 0 6px rgba(216,168,78,.4)}
button{margin-top:16px;width:100%;padding:8px;border:1px solid #e0b45c;border-radius:3px;
  background:linear-gradient(#c8923a,#8a5a1c);color:#1a0f05;font-weight:bold;font-size:15px;
  letter-spacing:.25em;cursor:pointer}
button:hover{background:linear-gradient(#dca64a,#9a6a26)}
.guest{display:block;margin-top:11px;text-align:center;color:#d8a84e;font-size:12px;
  text-decoration:none}
.guest:hover{text-decoration:underline}
)CSS";

// The game page paints a swinging lantern shedding embers; the HUD is plain HTML on top.
constexpr std::string_view kPlayStyle = R"CSS(
html,body{margin:0}
body{min-height:1400px;background:#0e0905 linear-gradient(#140c06,#0e0905 700px,#050302);
  color:#e8d9b8;font:14px/1.5 "Noto Sans CJK SC","Microsoft YaHei","Segoe UI",sans-serif}
#scene{display:block;width:100%;height:100vh}
.hud{position:absolute;top:14px;left:16px;padding:10px 16px;background:rgba(20,13,7,.78);
  border:1px solid #5a4220;border-radius:5px;box-shadow:0 6px 20px rgba(0,0,0,.6)}
.hud .game{font-family:Georgia,"Noto Serif CJK SC",serif;color:#d8a84e;font-size:18px;
  letter-spacing:.15em}
.hud .who{color:#b59a6a;font-size:13px}
.hud .who b{color:#f3e6c8;font-weight:normal}
.chronicle{max-width:720px;margin:40px auto;padding:0 24px;color:#a8926a}
.chronicle h2{font-family:Georgia,"Noto Serif CJK SC",serif;color:#d8a84e;font-weight:normal}
)CSS";

// Each frame paints a 35% dark layer instead of clearing, so moving things leave fading trails.
// The lantern swings by at most 0.14 radians about a point 8% down the canvas; with a height of
// 1000 it hangs at rest at 80 + 360 = 440. An ember loses 0.006 of its life per frame and so lasts
// about 167 frames at most, and no new one is added at 160. The ember loop runs backwards so that
// splice does not skip an entry. Arcs end at 7, just past a full turn of about 6.28.
constexpr std::string_view kPlayScript = R"JS(
(function () {
  var c = document.getElementById('scene'), g = c.getContext('2d');
  var W = 0, H = 0, embers = [];
  function size() { W = c.width = c.clientWidth; H = c.height = c.clientHeight; }
  addEventListener('resize', size);
  size();
  function frame(t) {
    g.fillStyle = 'rgba(14,9,5,0.35)';
    g.fillRect(0, 0, W, H);
    var a = Math.sin(t / 900) * 0.14, px = W / 2, py = H * 0.08, len = H * 0.36;
    var lx = px + Math.sin(a) * len, ly = py + Math.cos(a) * len;
    var f = 0.86 + Math.random() * 0.14;
    var glow = g.createRadialGradient(lx, ly, 4, lx, ly, 170 * f);
    glow.addColorStop(0, 'rgba(255,190,90,0.5)');
    glow.addColorStop(1, 'rgba(255,190,90,0)');
    g.fillStyle = glow;
    g.beginPath(); g.arc(lx, ly, 170, 0, 7); g.fill();
    g.strokeStyle = '#6b4a22'; g.lineWidth = 2;
    g.beginPath(); g.moveTo(px, py);
    g.lineTo(lx - Math.sin(a) * 34, ly - Math.cos(a) * 34); g.stroke();
    g.save(); g.translate(lx, ly); g.rotate(-a);
    g.fillStyle = 'rgb(255,' + (165 + Math.random() * 35 | 0) + ',80)';
    g.beginPath(); g.ellipse(0, 0, 24, 30, 0, 0, 7); g.fill();
    g.strokeStyle = 'rgba(120,60,20,0.7)'; g.lineWidth = 1.5;
    for (var k = -1; k <= 1; k++) {
      g.beginPath(); g.ellipse(0, 0, 12 * Math.abs(k) + 4, 30, 0, 0, 7); g.stroke();
    }
    g.fillStyle = '#3a2410'; g.fillRect(-15, -34, 30, 7); g.fillRect(-15, 27, 30, 7);
    g.restore();
    if (embers.length < 160)
      embers.push({ x: lx + (Math.random() - 0.5) * 30, y: ly + 20, vx: (Math.random() - 0.5) * 0.7,
                    vy: -(0.5 + Math.random() * 1.5), life: 1, r: 0.8 + Math.random() * 2.2 });
    for (var i = embers.length - 1; i >= 0; i--) {
      var e = embers[i];
      e.x += e.vx + Math.sin((t + i * 97) / 400) * 0.3; e.y += e.vy; e.life -= 0.006;
      if (e.life <= 0 || e.y < -10) { embers.splice(i, 1); continue; }
      g.fillStyle = 'rgba(255,' + (140 + e.life * 90 | 0) + ',60,' + e.life.toFixed(2) + ')';
      g.beginPath(); g.arc(e.x, e.y, e.r, 0, 7); g.fill();
    }
    requestAnimationFrame(frame);
  }
  requestAnimationFrame(frame);
})();
)JS";

// One portal page. The members point at string literals, so nothing here owns or frees them. The
// content is ready-made HTML that goes into the main element as it is, so its tags must be
// balanced.
struct PortalPage {
    const char *path;
    const char *title;
    const char *heading;
    const char *content;
};

// InstallDemoSite walks this table, so a new row is served without further code. The links at the
// top of the pages are written out in PortalHtml and need their own change.
constexpr PortalPage kPortalPages[] = {
    {"/tarvessa/", "Tarvessa 官方网站 · Official site", "灯陨之地 · Tarvessa",
     R"HTML(<div class="card"><h2>新服开启 · New realm opened</h2>
<p>The lanterns of the eastern march are lit again. 东境灯火重燃，新服务器现已开放。</p></div>
<div class="card"><h2>版本更新 · Patch notes</h2>
<p>Guild halls, lantern festivals and a rebalanced ember forge.</p>
<p class="muted">2024-11-02</p></div>)HTML"},
    {"/tarvessa/recharge.html", "Tarvessa 充值中心 · Recharge", "充值中心 · Recharge",
     R"HTML(<div class="card"><h2>灯油 · Lamp oil</h2>
<p>Choose your server and the amount of lamp oil to add to your account.</p>
<p class="muted">This is a demonstration operator: no payment is taken.</p></div>)HTML"},
    {"/tarvessa/help.html", "Tarvessa 客服中心 · Customer service", "客服中心 · Customer service",
     R"HTML(<div class="card"><h2>常见问题 · FAQ</h2>
<p>Forgot your password? Lost an item to the ember storm? Our keepers answer within a day.</p></div>
<div class="card"><h2>联系我们 · Contact</h2><p>service@lanternfall.example</p></div>)HTML"},
    {"/forum-tarvessa.html", "Tarvessa 论坛 · Forum", "玩家论坛 · Forum",
     R"HTML(<div class="card"><h2>[攻略] Ember forge guide</h2><p class="muted">312 replies</p></div>
<div class="card"><h2>[公会] The Night Wardens are recruiting</h2>
<p class="muted">87 replies</p></div>
<div class="card"><h2>[闲聊] Favourite lantern festival memory?</h2>
<p class="muted">45 replies</p></div>)HTML"},
};

// Wraps a page's content in the shared head, navigation and footer. Title, heading and content are
// inserted without escaping, which suits the literals passed today; text taken from a request
// would have to go through HtmlEscape first.
std::string PortalHtml(std::string_view title, std::string_view heading, std::string_view content) {
    std::string html;
    html += "<!DOCTYPE html>\n<html lang=\"zh-CN\">\n<head>\n<meta charset=\"utf-8\">\n<title>";
    html += title;
    html += "</title>\n<style>";
    html += kPortalStyle;
    // The links name the operator's hosts in full, so following one from a page opened straight at
    // the loopback address leaves that address. It comes back to this server only when the browser
    // uses it as its proxy.
    html += "</style>\n</head>\n<body>\n<header><span class=\"brand\">TARVESSA</span><nav>"
            "<a href=\"http://www.lanternfall.example/tarvessa/\">官网 Official</a>"
            "<a href=\"http://pay.lanternfall.example/tarvessa/recharge.html\">充值 Recharge</a>"
            "<a href=\"http://service.lanternfall.example/tarvessa/help.html\">客服 Service</a>"
            "<a href=\"http://bbs.lanternfall.example/forum-tarvessa.html\">论坛 Forum</a>"
            "</nav></header>\n<main>\n<h1>";
    html += heading;
    html += "</h1>\n";
    html += content;
    html += "\n</main>\n<footer>© Lanternfall Interactive · 灯陨互娱</footer>\n</body>\n</html>\n";
    return html;
}

// The field named user is the one PlayerName looks up after the form is posted, so renaming it
// here without changing it there would make each player a guest.
std::string LoginHtml() {
    std::string html;
    html += "<!DOCTYPE html>\n<html lang=\"zh-CN\">\n<head>\n<meta charset=\"utf-8\">\n"
            "<title>Tarvessa · 登录 Login</title>\n<style>";
    html += kLoginStyle;
    html += "</style>\n</head>\n<body>\n<div class=\"wrap\">\n"
            "<div class=\"brand\"><div class=\"lantern\"></div><h1>TARVESSA</h1>"
            "<div class=\"sub\">灯陨之地 · 永夜长明</div></div>\n"
            "<form class=\"panel\" method=\"post\" action=\"";
    // The address contains an ampersand, as in server=1&titlemode=show, which has to be escaped
    // inside an attribute; the browser turns it back before it submits the form.
    html += HtmlEscape(kDemoLoginFormAction);
    html +=
        "\">\n<h2>账号登录 · Sign in</h2>\n"
        "<label for=\"user\">账号 · User name</label>\n"
        "<input id=\"user\" name=\"user\" type=\"text\" autocomplete=\"username\" autofocus>\n"
        "<label for=\"pass\">密码 · Password</label>\n"
        "<input id=\"pass\" name=\"pass\" type=\"password\" autocomplete=\"current-password\">\n"
        "<button id=\"login\" type=\"submit\">登录 Log in</button>\n"
        "<a id=\"guest\" class=\"guest\" href=\"";
    html += HtmlEscape(kDemoGuestLink);
    html += "\">Quick start (guest)</a>\n</form>\n</div>\n</body>\n</html>\n";
    return html;
}

// Compares only as much of the text as the prefix is long; an empty prefix matches anything.
bool StartsWithIgnoreCase(std::string_view text, std::string_view prefix) {
    // The length test must come first: std::equal reads as many characters from the text as the
    // prefix has and would run past the end of a shorter one.
    return text.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
               // tolower is defined only for values of unsigned char and EOF, and a plain char
               // above 127 may be negative, hence the casts.
               return std::tolower(static_cast<unsigned char>(a)) ==
                      std::tolower(static_cast<unsigned char>(b));
           });
}

// Gives the name to show for a request, never an empty one. The result is raw text from the
// visitor, so PlayPage escapes it before use.
std::string PlayerName(const RecordedRequest &req) {
    // The type is matched by prefix because a browser may add a parameter, as in
    // "application/x-www-form-urlencoded; charset=UTF-8". A GET, such as the guest link, ends
    // here.
    if (req.Method != "POST" || !StartsWithIgnoreCase(req.Header("Content-Type").value_or(""),
                                                      "application/x-www-form-urlencoded"))
        return "guest";
    std::string name = req.FormField("user").value_or("");
    const auto blank = [](unsigned char c) { return std::isspace(c) != 0; };
    // Blanks are trimmed at both ends and kept inside: "  Night Warden " becomes "Night Warden". A
    // name of blanks alone is emptied by this first step.
    name.erase(name.begin(), std::find_if_not(name.begin(), name.end(), blank));
    // The backward search stops at the last character that is not blank, and base() gives the
    // position just after it, where the cut begins. On an empty name both ends meet and nothing is
    // erased.
    name.erase(std::find_if_not(name.rbegin(), name.rend(), blank).base(), name.end());
    // Tested after trimming, so a name made only of spaces also counts as missing.
    return name.empty() ? "guest" : name;
}

// Accepts one to four digits and answers "1" for anything else: "12" stays "12" and "0007" keeps
// its zeros, while "12345", "-3" and a missing parameter give "1". Since only digits can come out,
// PlayPage may insert the result unescaped.
std::string ServerNumber(const RecordedRequest &req) {
    const std::string server = req.QueryParam("server").value_or("");
    // all_of is true for an empty string, so emptiness needs its own test.
    const bool digits =
        !server.empty() && server.size() <= 4 &&
        std::all_of(server.begin(), server.end(), [](unsigned char c) { return std::isdigit(c); });
    return digits ? server : "1";
}

// Builds the game page for one request. The server number appears twice, in the title and in the
// panel over the scene.
LoopbackServer::Response PlayPage(const RecordedRequest &req) {
    const std::string server = ServerNumber(req);
    // Escaping comes last, on the finished name, so that a typed angle bracket or ampersand shows
    // as text and does not become part of the page.
    const std::string player = HtmlEscape(PlayerName(req));
    std::string html;
    html += "<!DOCTYPE html>\n<html lang=\"zh-CN\">\n<head>\n<meta charset=\"utf-8\">\n"
            "<title>Tarvessa — 服务器 ";
    html += server;
    html += "</title>\n<style>";
    html += kPlayStyle;
    html += "</style>\n</head>\n<body>\n<canvas id=\"scene\"></canvas>\n<div class=\"hud\">"
            "<div class=\"game\">TARVESSA · 服务器 <span id=\"server\">";
    html += server;
    html += "</span></div><div class=\"who\">玩家 · Player: <b id=\"player\">";
    html += player;
    html += "</b></div></div>\n<section class=\"chronicle\"><h2>编年史 · Chronicle</h2>"
            "<p>When the last sun went out, the people of Tarvessa carried fire in paper lanterns "
            "and learned to read the dark. Keep your lantern lit, traveller.</p></section>\n"
            "<script>";
    // The script looks up the canvas as soon as it runs, so it has to stand after the canvas
    // element in the body.
    html += kPlayScript;
    html += "</script>\n</body>\n</html>\n";
    return {200, std::string(kHtml), std::move(html), {}};
}

// The answer is the same whatever was asked for. It keeps the portal's navigation, so the visitor
// can go on from there, and the 404 status tells the browser that the page does not exist.
LoopbackServer::Response NotFoundPage(const RecordedRequest &) {
    return {404,
            std::string(kHtml),
            PortalHtml("404 · 页面不存在 Not found", "404 · 页面不存在",
                       "<div class=\"card\"><p>The page you are looking for has gone dark.</p>"
                       "</div>"),
            {}};
}

} // namespace

// Call this once the server object exists; the page texts are handed over as strings, so nothing
// has to be kept by the caller for them.
void InstallDemoSite(LoopbackServer &server) {
    server.Route("", std::string(kDemoLoginPath), std::string(kHtml), LoginHtml());
    // A handler and not a fixed page, because the answer depends on the query and the posted form.
    server.RouteHandler("", std::string(kDemoPlayPath), PlayPage);
    for (const PortalPage &page : kPortalPages)
        server.Route("", page.path, std::string(kHtml),
                     PortalHtml(page.title, page.heading, page.content));
    // Takes the requests that none of the routes above answers.
    server.SetFallback(NotFoundPage);
}
