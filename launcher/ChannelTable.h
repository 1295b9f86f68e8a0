// Compiled-in table of distribution channels: for every channel the launcher can be built for,
// the page the game logs in from and the four operator portal pages reachable from the menu.
//
// The table is constexpr so that the invariants below are checked by the compiler: a mistyped
// row breaks the build instead of shipping a launcher that opens the wrong page.
//
// Which channels exist is data, kept in launcher/channels.txt: the configure-time check of
// CHANNEL_ID reads that list, and the build writes it into IssuedChannels.h for the checks below,
// so a channel added there needs its row here (and the other way round) or the build stops.
//
// All operator data is fictional; every host lives under the reserved ".example" TLD.
#pragma once

#include "IssuedChannels.h"

#include <array>
#include <cstddef>
#include <string_view>

// One row is plain data: a channel number and five views onto string literals, which last as long
// as the program, so copying a row copies no text. Rows are filled by position and the five
// addresses share one type, so two addresses swapped within a row still compile and still pass the
// shape check. Keep the order of the fields and of the initialisers in step.
struct ChannelRow {
    // The lookup key, not an index: channel 73 is at index 72, but there is no channel 74, so 75
    // is at index 73, and 974 is the last of the 83 rows, at index 82.
    int Channel;
    // The page the login starts from. PortalLinks does not return it, so the checks read it
    // separately: it must be absolute and free of hand-off markers, while the quoting rule covers
    // the portal links alone. For channel 17 it is a prefix that is complete once the adapter text
    // is appended.
    std::string_view StartPage;
    // Channel 974 has {SID} and {USER_NAME} in this link and the three after it. The checks below
    // take them as ordinary characters and nothing here fills them in, so whoever reads the row
    // gets the braces as written.
    std::string_view OfficialSiteLink;
    // The scheme differs between rows: channel 1 has https and channel 2 http, and both satisfy
    // IsAbsolute. Code that takes these links apart cannot count on a fixed prefix length.
    std::string_view RechargeLink;
    std::string_view ServiceLink;
    // Links may repeat: channels 62, 63 and 64 share one forum, and channel 40 gives its official
    // site again. No check asks for distinct addresses, so a link does not tell which channel it
    // came from.
    std::string_view ForumLink;
};

// Rows are kept in ascending channel order, one for each channel in launcher/channels.txt.
inline constexpr std::array<ChannelRow, IssuedChannels.size()> ChannelTable = {{
    {
        1,
        "http://login.emberkeep.example/tarvessa/login.html",
        "http://www.emberkeep.example/tarvessa/",
        "https://pay.emberkeep.example/tarvessa/recharge.html",
        "http://service.emberkeep.example/tarvessa/help.html",
        "http://bbs.emberkeep.example/forum-tarvessa.html",
    },
    {
        2,
        "http://game.mistvale.example/tarvessa/start.php?from=",
        "http://tarvessa.mistvale.example/",
        "http://pay.mistvale.example/tarvessa/recharge.html",
        "http://service.mistvale.example/tarvessa/help.html",
        "http://forum.mistvale.example/tarvessa/",
    },
    {
        3,
        "http://duskharbor.example/games/tarvessa/enter.html",
        "http://www.duskharbor.example/games/tarvessa/index.html",
        "http://pay.duskharbor.example/tarvessa/recharge.html",
        "http://kf.duskharbor.example/",
        "http://bbs.duskharbor.example/forum-tarvessa.html",
    },
    {
        4,
        "http://play.ironbrook.example/tarvessa/",
        "http://www.ironbrook.example/tarvessa/",
        "http://pay.ironbrook.example/?game=tarvessa",
        "http://kf.ironbrook.example/",
        "http://bbs.ironbrook.example/forumdisplay.php?fid=4",
    },
    {
        5,
        "http://passport.silverfen.example/login.php?game=tarvessa",
        "http://tarvessa.silverfen.example/",
        "http://pay.silverfen.example/?game=tarvessa",
        "http://www.silverfen.example/support/tarvessa.html",
        "http://forum.silverfen.example/tarvessa/",
    },
    {
        6,
        "http://login.stormreach.example/tarvessa/login.html",
        "http://www.stormreach.example/games/tarvessa/index.html",
        "http://pay.stormreach.example/?game=tarvessa",
        "http://www.stormreach.example/support/tarvessa.html",
        "http://bbs.stormreach.example/forum-tarvessa.html",
    },
    {
        7,
        "http://game.ashgrove.example/tarvessa/start.php",
        "http://www.ashgrove.example/tarvessa/",
        "http://www.ashgrove.example/pay/index.php?gid=tarvessa",
        "http://service.ashgrove.example/tarvessa/help.html",
        "http://bbs.ashgrove.example/forumdisplay.php?fid=7",
    },
    {
        8,
        "http://frostmere.example/games/tarvessa/enter.html",
        "http://tarvessa.frostmere.example/",
        "https://pay.frostmere.example/tarvessa/recharge.html",
        "http://service.frostmere.example/tarvessa/help.html",
        "http://forum.frostmere.example/tarvessa/",
    },
    {
        9,
        "http://play.goldmoor.example/tarvessa/",
        "http://www.goldmoor.example/games/tarvessa/index.html",
        "http://www.goldmoor.example/pay/index.php?gid=tarvessa",
        "http://kf.goldmoor.example/",
        "http://bbs.goldmoor.example/forum-tarvessa.html",
    },
    {
        10,
        "http://passport.ravenhollow.example/login.php?game=tarvessa",
        "http://www.ravenhollow.example/tarvessa/",
        "http://pay.ravenhollow.example/tarvessa/recharge.html",
        "http://kf.ravenhollow.example/",
        "http://bbs.ravenhollow.example/forumdisplay.php?fid=10",
    },
    {
        11,
        "http://login.thornwick.example/tarvessa/login.html",
        "http://tarvessa.thornwick.example/",
        "http://pay.thornwick.example/tarvessa/recharge.html",
        "http://www.thornwick.example/support/tarvessa.html",
        "http://forum.thornwick.example/tarvessa/",
    },
    {
        12,
        "http://game.briarcliff.example/tarvessa/start.php",
        "http://www.briarcliff.example/games/tarvessa/index.html",
        "http://pay.briarcliff.example/tarvessa/recharge.html",
        "http://www.briarcliff.example/support/tarvessa.html",
        "http://bbs.briarcliff.example/forum-tarvessa.html",
    },
    {
        13,
        "http://coppergate.example/games/tarvessa/enter.html",
        "http://www.coppergate.example/tarvessa/",
        "http://pay.coppergate.example/?game=tarvessa",
        "http://service.coppergate.example/tarvessa/help.html",
        "http://bbs.coppergate.example/forumdisplay.php?fid=13",
    },
    {
        14,
        "http://play.willowmere.example/tarvessa/",
        "http://tarvessa.willowmere.example/",
        "http://pay.willowmere.example/?game=tarvessa",
        "http://service.willowmere.example/tarvessa/help.html",
        "http://forum.willowmere.example/tarvessa/",
    },
    {
        15,
        "http://passport.stonebridge.example/login.php?game=tarvessa",
        "http://www.stonebridge.example/games/tarvessa/index.html",
        "http://pay.stonebridge.example/?game=tarvessa",
        "http://kf.stonebridge.example/",
        "http://bbs.stonebridge.example/forum-tarvessa.html",
    },
    {
        16,
        "http://login.oakhaven.example/tarvessa/login.html",
        "http://www.oakhaven.example/tarvessa/",
        "http://www.oakhaven.example/pay/index.php?gid=tarvessa",
        "http://kf.oakhaven.example/",
        "http://bbs.oakhaven.example/forumdisplay.php?fid=16",
    },
    {
        17,
        "http://login.redwater.example/entry.php?client=web&mac=",
        "http://tarvessa.redwater.example/",
        "http://www.redwater.example/pay/index.php?gid=tarvessa",
        "http://www.redwater.example/support/tarvessa.html",
        "http://forum.redwater.example/tarvessa/",
    },
    {
        18,
        "http://moonfield.example/games/tarvessa/enter.html",
        "http://www.moonfield.example/games/tarvessa/index.html",
        "http://www.moonfield.example/pay/index.php?gid=tarvessa",
        "http://www.moonfield.example/support/tarvessa.html",
        "http://bbs.moonfield.example/forum-tarvessa.html",
    },
    {
        19,
        "http://play.sunspire.example/tarvessa/",
        "http://www.sunspire.example/tarvessa/",
        "http://pay.sunspire.example/tarvessa/recharge.html",
        "http://service.sunspire.example/tarvessa/help.html",
        "http://bbs.sunspire.example/forumdisplay.php?fid=19",
    },
    {
        20,
        "http://passport.glimmerdeep.example/login.php?game=tarvessa",
        "http://tarvessa.glimmerdeep.example/",
        "http://pay.glimmerdeep.example/tarvessa/recharge.html",
        "http://service.glimmerdeep.example/tarvessa/help.html",
        "http://forum.glimmerdeep.example/tarvessa/",
    },
    {
        21,
        "http://login.highcrest.example/tarvessa/login.html",
        "http://www.highcrest.example/games/tarvessa/index.html",
        "http://pay.highcrest.example/tarvessa/recharge.html",
        "http://kf.highcrest.example/",
        "http://bbs.highcrest.example/forum-tarvessa.html",
    },
    {
        22,
        "http://game.saltmarsh.example/tarvessa/start.php",
        "http://www.saltmarsh.example/tarvessa/",
        "http://pay.saltmarsh.example/?game=tarvessa",
        "http://pay.saltmarsh.example/?game=tarvessa",
        "http://bbs.saltmarsh.example/forumdisplay.php?fid=22",
    },
    {
        23,
        "http://windholm.example/games/tarvessa/enter.html",
        "http://tarvessa.windholm.example/",
        "http://pay.windholm.example/?game=tarvessa",
        "http://www.windholm.example/support/tarvessa.html",
        "http://forum.windholm.example/tarvessa/",
    },
    {
        24,
        "http://play.cinderhill.example/tarvessa/",
        "http://www.cinderhill.example/games/tarvessa/index.html",
        "http://pay.cinderhill.example/?game=tarvessa",
        "http://www.cinderhill.example/support/tarvessa.html",
        "http://bbs.cinderhill.example/forum-tarvessa.html",
    },
    {
        25,
        "http://passport.bramblewood.example/login.php?game=tarvessa",
        "http://www.bramblewood.example/tarvessa/",
        "http://www.bramblewood.example/pay/index.php?gid=tarvessa",
        "http://service.bramblewood.example/tarvessa/help.html",
        "http://bbs.bramblewood.example/forumdisplay.php?fid=25",
    },
    {
        26,
        "http://login.hollowpeak.example/tarvessa/login.html",
        "http://tarvessa.hollowpeak.example/",
        "http://www.hollowpeak.example/pay/index.php?gid=tarvessa",
        "http://service.hollowpeak.example/tarvessa/help.html",
        "http://forum.hollowpeak.example/tarvessa/",
    },
    {
        27,
        "http://game.larkspur.example/tarvessa/start.php",
        "http://www.larkspur.example/games/tarvessa/index.html",
        "http://www.larkspur.example/pay/index.php?gid=tarvessa",
        "http://kf.larkspur.example/",
        "http://bbs.larkspur.example/forum-tarvessa.html",
    },
    {
        28,
        "http://fernway.example/games/tarvessa/enter.html",
        "http://www.fernway.example/tarvessa/",
        "http://pay.fernway.example/tarvessa/recharge.html",
        "http://kf.fernway.example/",
        "http://bbs.fernway.example/forumdisplay.php?fid=28",
    },
    {
        29,
        "http://play.amberlight.example/tarvessa/",
        "http://tarvessa.amberlight.example/",
        "http://pay.amberlight.example/tarvessa/recharge.html",
        "http://www.amberlight.example/support/tarvessa.html",
        "http://forum.amberlight.example/tarvessa/",
    },
    {
        30,
        "http://passport.nightbloom.example/login.php?game=tarvessa",
        "http://www.nightbloom.example/games/tarvessa/index.html",
        "http://pay.nightbloom.example/tarvessa/recharge.html",
        "http://www.nightbloom.example/support/tarvessa.html",
        "http://bbs.nightbloom.example/forum-tarvessa.html",
    },
    {
        31,
        "http://login2.emberkeep.example/tarvessa/login.html",
        "http://tarvessa.emberkeep.example/",
        "https://pay.emberkeep.example/tarvessa/recharge.html",
        "http://service.emberkeep.example/tarvessa/help.html",
        "http://bbs.emberkeep.example/forum-tarvessa.html",
    },
    {
        32,
        "http://game.quillhaven.example/tarvessa/start.php",
        "http://tarvessa.quillhaven.example/",
        "http://pay.quillhaven.example/?game=tarvessa",
        "http://service.quillhaven.example/tarvessa/help.html",
        "http://forum.quillhaven.example/tarvessa/",
    },
    {
        33,
        "http://marrowgate.example/games/tarvessa/enter.html",
        "http://www.marrowgate.example/games/tarvessa/index.html",
        "http://pay.marrowgate.example/?game=tarvessa",
        "http://kf.marrowgate.example/",
        "http://bbs.marrowgate.example/forum-tarvessa.html",
    },
    {
        34,
        "http://play.pinecrest.example/tarvessa/",
        "http://www.pinecrest.example/tarvessa/",
        "http://www.pinecrest.example/pay/index.php?gid=tarvessa",
        "http://kf.pinecrest.example/",
        "http://bbs.pinecrest.example/forumdisplay.php?fid=34",
    },
    {
        35,
        "http://passport.duskwillow.example/login.php?game=tarvessa",
        "http://tarvessa.duskwillow.example/",
        "http://www.duskwillow.example/pay/index.php?gid=tarvessa",
        "http://www.duskwillow.example/support/tarvessa.html",
        "http://forum.duskwillow.example/tarvessa/",
    },
    {
        36,
        "http://login.gravenmoor.example/tarvessa/login.html",
        "http://www.gravenmoor.example/games/tarvessa/index.html",
        "http://www.gravenmoor.example/pay/index.php?gid=tarvessa",
        "http://www.gravenmoor.example/support/tarvessa.html",
        "http://bbs.gravenmoor.example/forum-tarvessa.html",
    },
    {
        37,
        "http://game.tidewatch.example/tarvessa/start.php",
        "http://www.tidewatch.example/tarvessa/",
        "http://pay.tidewatch.example/tarvessa/recharge.html",
        "http://service.tidewatch.example/tarvessa/help.html",
        "http://bbs.tidewatch.example/forumdisplay.php?fid=37",
    },
    {
        38,
        "http://hearthstone.example/games/tarvessa/enter.html",
        "http://tarvessa.hearthstone.example/",
        "http://pay.hearthstone.example/tarvessa/recharge.html",
        "http://service.hearthstone.example/tarvessa/help.html",
        "http://forum.hearthstone.example/tarvessa/",
    },
    {
        39,
        "http://play.brightwell.example/tarvessa/",
        "http://www.brightwell.example/games/tarvessa/index.html",
        "http://pay.brightwell.example/tarvessa/recharge.html",
        "http://kf.brightwell.example/",
        "http://bbs.brightwell.example/forum-tarvessa.html",
    },
    {
        40,
        "http://passport.kestrelrun.example/login.php?game=tarvessa",
        "http://www.kestrelrun.example/tarvessa/",
        "http://pay.kestrelrun.example/?game=tarvessa",
        "http://kf.kestrelrun.example/",
        "http://www.kestrelrun.example/tarvessa/",
    },
    {
        41,
        "http://login.mossbank.example/tarvessa/login.html",
        "http://tarvessa.mossbank.example/",
        "http://pay.mossbank.example/?game=tarvessa",
        "http://www.mossbank.example/support/tarvessa.html",
        "http://forum.mossbank.example/tarvessa/",
    },
    {
        42,
        "http://game.starfallow.example/tarvessa/start.php",
        "http://www.starfallow.example/games/tarvessa/index.html",
        "http://pay.starfallow.example/?game=tarvessa",
        "http://www.starfallow.example/support/tarvessa.html",
        "http://bbs.starfallow.example/forum-tarvessa.html",
    },
    {
        43,
        "http://rimeshore.example/games/tarvessa/enter.html",
        "http://www.rimeshore.example/tarvessa/",
        "http://www.rimeshore.example/pay/index.php?gid=tarvessa",
        "http://service.rimeshore.example/tarvessa/help.html",
        "http://bbs.rimeshore.example/forumdisplay.php?fid=43",
    },
    {
        44,
        "http://play.cobaltvale.example/tarvessa/",
        "http://tarvessa.cobaltvale.example/",
        "http://www.cobaltvale.example/pay/index.php?gid=tarvessa",
        "http://service.cobaltvale.example/tarvessa/help.html",
        "http://forum.cobaltvale.example/tarvessa/",
    },
    {
        45,
        "http://passport.dunmere.example/login.php?game=tarvessa",
        "http://www.dunmere.example/games/tarvessa/index.html",
        "http://www.dunmere.example/pay/index.php?gid=tarvessa",
        "http://kf.dunmere.example/",
        "http://bbs.dunmere.example/forum-tarvessa.html",
    },
    {
        46,
        "http://login.elderglen.example/tarvessa/login.html",
        "http://www.elderglen.example/tarvessa/",
        "http://pay.elderglen.example/tarvessa/recharge.html",
        "http://kf.elderglen.example/",
        "http://bbs.elderglen.example/forumdisplay.php?fid=46",
    },
    {
        47,
        "http://game.falconridge.example/tarvessa/start.php",
        "http://tarvessa.falconridge.example/",
        "http://pay.falconridge.example/tarvessa/recharge.html",
        "http://www.falconridge.example/support/tarvessa.html",
        "http://forum.falconridge.example/tarvessa/",
    },
    {
        48,
        "http://greywharf.example/games/tarvessa/enter.html",
        "http://www.greywharf.example/games/tarvessa/index.html",
        "http://pay.greywharf.example/tarvessa/recharge.html",
        "http://www.greywharf.example/support/tarvessa.html",
        "http://bbs.greywharf.example/forum-tarvessa.html",
    },
    {
        49,
        "http://play.hazelmoor.example/tarvessa/",
        "http://www.hazelmoor.example/tarvessa/",
        "http://pay.hazelmoor.example/?game=tarvessa",
        "http://service.hazelmoor.example/tarvessa/help.html",
        "http://bbs.hazelmoor.example/forumdisplay.php?fid=49",
    },
    {
        50,
        "http://passport.ivoryspire.example/login.php?game=tarvessa",
        "http://tarvessa.ivoryspire.example/",
        "http://pay.ivoryspire.example/?game=tarvessa",
        "http://service.ivoryspire.example/tarvessa/help.html",
        "http://forum.ivoryspire.example/tarvessa/",
    },
    {
        51,
        "http://login.juniperdale.example/tarvessa/login.html",
        "http://www.juniperdale.example/games/tarvessa/index.html",
        "http://pay.juniperdale.example/?game=tarvessa",
        "http://kf.juniperdale.example/",
        "http://bbs.juniperdale.example/forum-tarvessa.html",
    },
    {
        52,
        "http://game.kingsfold.example/tarvessa/start.php",
        "http://www.kingsfold.example/tarvessa/",
        "http://www.kingsfold.example/pay/index.php?gid=tarvessa",
        "http://kf.kingsfold.example/",
        "http://bbs.kingsfold.example/forumdisplay.php?fid=52",
    },
    {
        53,
        "http://lunarcove.example/games/tarvessa/enter.html",
        "http://tarvessa.lunarcove.example/",
        "http://www.lunarcove.example/pay/index.php?gid=tarvessa",
        "http://www.lunarcove.example/support/tarvessa.html",
        "http://forum.lunarcove.example/tarvessa/",
    },
    {
        54,
        "http://play.meadowlark.example/tarvessa/",
        "http://www.meadowlark.example/games/tarvessa/index.html",
        "http://www.meadowlark.example/pay/index.php?gid=tarvessa",
        "http://www.meadowlark.example/support/tarvessa.html",
        "http://bbs.meadowlark.example/forum-tarvessa.html",
    },
    {
        55,
        "http://passport.northgale.example/login.php?game=tarvessa",
        "http://www.northgale.example/tarvessa/",
        "http://pay.northgale.example/tarvessa/recharge.html",
        "http://service.northgale.example/tarvessa/help.html",
        "http://bbs.northgale.example/forumdisplay.php?fid=55",
    },
    {
        56,
        "http://login.opalbrook.example/tarvessa/login.html",
        "http://tarvessa.opalbrook.example/",
        "http://pay.opalbrook.example/tarvessa/recharge.html",
        "http://service.opalbrook.example/tarvessa/help.html",
        "http://forum.opalbrook.example/tarvessa/",
    },
    {
        57,
        "http://game.pebbleton.example/tarvessa/start.php",
        "http://www.pebbleton.example/games/tarvessa/index.html",
        "http://pay.pebbleton.example/tarvessa/recharge.html",
        "http://kf.pebbleton.example/",
        "http://bbs.pebbleton.example/forum-tarvessa.html",
    },
    {
        58,
        "http://quarryhill.example/games/tarvessa/enter.html",
        "http://www.quarryhill.example/tarvessa/",
        "http://pay.quarryhill.example/?game=tarvessa",
        "imchat://message/?uin=80080058&site=tarvessa",
        "http://bbs.quarryhill.example/forumdisplay.php?fid=58",
    },
    {
        59,
        "http://play.rosethorn.example/tarvessa/",
        "http://tarvessa.rosethorn.example/",
        "http://pay.rosethorn.example/?game=tarvessa",
        "http://www.rosethorn.example/support/tarvessa.html",
        "http://forum.rosethorn.example/tarvessa/",
    },
    {
        60,
        "http://passport.tallowmere.example/login.php?game=tarvessa",
        "http://www.tallowmere.example/games/tarvessa/index.html",
        "http://pay.tallowmere.example/?game=tarvessa",
        "http://www.tallowmere.example/support/tarvessa.html",
        "http://bbs.tallowmere.example/forum-tarvessa.html",
    },
    {
        61,
        "http://login.umberfield.example/tarvessa/login.html",
        "http://www.umberfield.example/tarvessa/",
        "http://www.umberfield.example/pay/index.php?gid=tarvessa",
        "http://service.umberfield.example/tarvessa/help.html",
        "http://bbs.umberfield.example/forumdisplay.php?fid=61",
    },
    {
        62,
        "http://login.bluecairn.example/tarvessa/login.html?zone=1",
        "http://www.bluecairn.example/tarvessa/",
        "http://www.bluecairn.example/pay/index.php?gid=tarvessa",
        "http://service.bluecairn.example/tarvessa/help.html",
        "http://bbs.bluecairn.example/forum-tarvessa.html",
    },
    {
        63,
        "http://login.bluecairn.example/tarvessa/login.html?zone=2",
        "http://s2.bluecairn.example/tarvessa/",
        "http://www.bluecairn.example/pay/index.php?gid=tarvessa",
        "http://kf.bluecairn.example/",
        "http://bbs.bluecairn.example/forum-tarvessa.html",
    },
    {
        64,
        "http://login.bluecairn.example/tarvessa/login.html?zone=3",
        "http://s3.bluecairn.example/tarvessa/",
        "http://pay.bluecairn.example/tarvessa/recharge.html",
        "http://kf.bluecairn.example/",
        "http://bbs.bluecairn.example/forum-tarvessa.html",
    },
    {
        65,
        "http://passport.violetmoor.example/login.php?game=tarvessa",
        "http://tarvessa.violetmoor.example/",
        "http://pay.violetmoor.example/tarvessa/recharge.html",
        "http://www.violetmoor.example/support/tarvessa.html",
        "http://forum.violetmoor.example/tarvessa/",
    },
    {
        66,
        "http://login.wrenfield.example/tarvessa/login.html",
        "http://www.wrenfield.example/games/tarvessa/index.html",
        "http://pay.wrenfield.example/tarvessa/recharge.html",
        "http://www.wrenfield.example/support/tarvessa.html",
        "http://bbs.wrenfield.example/forum-tarvessa.html",
    },
    {
        67,
        "http://game.yarrowby.example/tarvessa/start.php",
        "http://www.yarrowby.example/tarvessa/",
        "http://pay.yarrowby.example/?game=tarvessa",
        "http://service.yarrowby.example/tarvessa/help.html",
        "http://bbs.yarrowby.example/forumdisplay.php?fid=67",
    },
    {
        68,
        "http://zephyrcrest.example/games/tarvessa/enter.html",
        "http://tarvessa.zephyrcrest.example/",
        "http://pay.zephyrcrest.example/?game=tarvessa",
        "http://service.zephyrcrest.example/tarvessa/help.html",
        "http://forum.zephyrcrest.example/tarvessa/",
    },
    {
        69,
        "http://play.aldermoor.example/tarvessa/",
        "http://www.aldermoor.example/games/tarvessa/index.html",
        "http://pay.aldermoor.example/?game=tarvessa",
        "http://kf.aldermoor.example/",
        "http://bbs.aldermoor.example/forum-tarvessa.html",
    },
    {
        70,
        "http://passport.beaconhill.example/login.php?game=tarvessa",
        "http://www.beaconhill.example/tarvessa/",
        "http://www.beaconhill.example/pay/index.php?gid=tarvessa",
        "http://kf.beaconhill.example/",
        "http://bbs.beaconhill.example/forumdisplay.php?fid=70",
    },
    {
        71,
        "http://login.crowhaven.example/tarvessa/login.html",
        "http://tarvessa.crowhaven.example/",
        "http://www.crowhaven.example/pay/index.php?gid=tarvessa",
        "http://www.crowhaven.example/support/tarvessa.html",
        "http://forum.crowhaven.example/tarvessa/",
    },
    {
        72,
        "http://game.dawnmere.example/tarvessa/start.php",
        "http://www.dawnmere.example/games/tarvessa/index.html",
        "http://www.dawnmere.example/pay/index.php?gid=tarvessa",
        "http://www.dawnmere.example/support/tarvessa.html",
        "http://bbs.dawnmere.example/forum-tarvessa.html",
    },
    {
        73,
        "http://eastwold.example/games/tarvessa/enter.html",
        "http://www.eastwold.example/tarvessa/",
        "http://pay.eastwold.example/tarvessa/recharge.html",
        "http://service.eastwold.example/tarvessa/help.html",
        "http://bbs.eastwold.example/forumdisplay.php?fid=73",
    },
    {
        75,
        "http://play.foxglove.example/tarvessa/",
        "http://tarvessa.foxglove.example/",
        "http://pay.foxglove.example/tarvessa/recharge.html",
        "http://service.foxglove.example/tarvessa/help.html",
        "http://forum.foxglove.example/tarvessa/",
    },
    {
        76,
        "http://passport.gildenport.example/login.php?game=tarvessa",
        "http://www.gildenport.example/games/tarvessa/index.html",
        "http://pay.gildenport.example/tarvessa/recharge.html",
        "http://kf.gildenport.example/",
        "http://bbs.gildenport.example/forum-tarvessa.html",
    },
    {
        77,
        "http://login.harrowfield.example/tarvessa/login.html",
        "http://www.harrowfield.example/tarvessa/",
        "http://pay.harrowfield.example/?game=tarvessa",
        "http://kf.harrowfield.example/",
        "http://bbs.harrowfield.example/forumdisplay.php?fid=77",
    },
    {
        78,
        "http://game.inkwell.example/tarvessa/start.php",
        "http://tarvessa.inkwell.example/",
        "http://pay.inkwell.example/?game=tarvessa",
        "http://www.inkwell.example/support/tarvessa.html",
        "http://forum.inkwell.example/tarvessa/",
    },
    {
        79,
        "http://jadecrest.example/games/tarvessa/enter.html",
        "http://www.jadecrest.example/games/tarvessa/index.html",
        "http://pay.jadecrest.example/?game=tarvessa",
        "http://www.jadecrest.example/support/tarvessa.html",
        "http://bbs.jadecrest.example/forum-tarvessa.html",
    },
    {
        80,
        "http://play.kelpshore.example/tarvessa/",
        "http://www.kelpshore.example/tarvessa/",
        "http://www.kelpshore.example/pay/index.php?gid=tarvessa",
        "http://service.kelpshore.example/tarvessa/help.html",
        "http://bbs.kelpshore.example/forumdisplay.php?fid=80",
    },
    {
        81,
        "http://passport.mirewood.example/login.php?game=tarvessa",
        "http://tarvessa.mirewood.example/",
        "http://www.mirewood.example/pay/index.php?gid=tarvessa",
        "http://service.mirewood.example/tarvessa/help.html",
        "http://forum.mirewood.example/tarvessa/",
    },
    {
        82,
        "http://login.nettlecombe.example/tarvessa/login.html",
        "http://www.nettlecombe.example/games/tarvessa/index.html",
        "http://www.nettlecombe.example/pay/index.php?gid=tarvessa",
        "http://kf.nettlecombe.example/",
        "http://bbs.nettlecombe.example/forum-tarvessa.html",
    },
    {
        83,
        "http://login.lanternfall.example/tarvessa/login.html",
        "http://www.lanternfall.example/tarvessa/",
        "http://pay.lanternfall.example/tarvessa/recharge.html",
        "http://service.lanternfall.example/tarvessa/help.html",
        "http://bbs.lanternfall.example/forum-tarvessa.html",
    },
    {
        974,
        "http://union.hearthlink.example/tarvessa/login.html",
        "http://www.hearthlink.example/game/enter.php?gid=12&sid={SID}&uname={USER_NAME}",
        "http://pay.hearthlink.example/game/recharge.php?gid=12&sid={SID}&uname={USER_NAME}",
        "http://service.hearthlink.example/game/help.php?gid=12&sid={SID}&uname={USER_NAME}",
        "http://bbs.hearthlink.example/game/forum.php?gid=12&sid={SID}&uname={USER_NAME}",
    },
}};

// Scans from the front and returns a pointer into the table itself, so the caller does not own it
// and it stays valid for the whole run. The table is an inline variable, one object for the whole
// program, so a channel gives the same pointer in each source file. The function also works in
// constant expressions, where AdapterStartPageEndsInEmptyMac uses it.
constexpr const ChannelRow *FindChannelRow(int channel) {
    // The row has to be bound by reference: with a copy, the address returned below would be that
    // of a loop variable that is gone once the function returns.
    for (const ChannelRow &row : ChannelTable) {
        // The first match is the only one, because HasExactlyTheIssuedChannels rules out repeated
        // numbers. The scan does not use the ascending order to stop early, so an unknown channel
        // costs a pass over all 83 rows.
        if (row.Channel == channel) {
            return &row;
        }
    }
    // Null is the normal answer for a number without a row, such as 0 or 74, so the caller must
    // test for it. In a constant expression, reading through this null would be a compile error.
    return nullptr;
}

// Same answer as FindChannelRow(channel) != nullptr, for compile-time checks such as
// static_assert(HasChannelRow(CHANNEL_ID)): GCC's -Waddress flags a constant-folded row pointer
// compared against null.
constexpr bool HasChannelRow(int channel) {
    // This scan must keep the same comparison over the same rows as FindChannelRow. If only one of
    // them learned to accept, say, an alias number, a channel could pass the compile-time test and
    // still get a null row.
    for (const ChannelRow &row : ChannelTable) {
        if (row.Channel == channel) {
            return true;
        }
    }
    return false;
}

namespace channel_table_detail {

// A case-sensitive substring search: "OpenMode=1" does not count as "openmode=1". An empty part is
// found at position 0 of any text, so the answer is then true, and StartPagesFreeOfHandOffMarkers
// has to rule that case out itself.
constexpr bool Contains(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}

// Compares the last suffix.size() characters; for "mac=" that is the last four. A text equal to
// the suffix passes, since the tail then starts at 0, and an empty suffix passes for any text.
constexpr bool EndsWith(std::string_view text, std::string_view suffix) {
    // The length test must come first. For a three-character text and "mac=", 3 - 4 in std::size_t
    // wraps to a huge position, and substr throws std::out_of_range for a position past the end.
    // During constant evaluation that would show as an obscure compile error instead of a plain
    // false.
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

// The table is as long as the issued list (its type says so), so row by row equality covers that
// list exactly once each, in its ascending order. A row left out shows as a row of channel 0.
constexpr bool HasExactlyTheIssuedChannels() {
    // One index serves both arrays, because ChannelTable takes its length from IssuedChannels. A
    // surplus row is already refused by the compiler as one initialiser too many, so the loop has
    // to find missing, misplaced and repeated rows.
    for (std::size_t i = 0; i < ChannelTable.size(); ++i) {
        // Compares by position, not by membership. If the row for 75 were left out, 76 would move
        // up to index 73, where the issued list has 75, and the check would fail there, before it
        // reached the zero row at the end.
        if (ChannelTable[i].Channel != IssuedChannels[i]) {
            return false;
        }
        // Equality says nothing about the list itself: if it held 5 twice and the table had two
        // rows for 5, each position would agree. Requiring a strict rise from the row before
        // rejects both a repeat and a descent. The i > 0 test comes first because i - 1 would wrap
        // at the first row and index outside the array.
        if (i > 0 && ChannelTable[i - 1].Channel >= ChannelTable[i].Channel) {
            return false;
        }
    }
    return true;
}

// Gathers the four menu links so that AllAddressesAbsolute and PortalLinksQuoteSafe can loop over
// them. The array holds copies of the views, which still point at the literals. A portal field
// added to ChannelRow must be added here, with the 4 raised to match; otherwise both checks would
// pass over the new field without a word.
constexpr std::array<std::string_view, 4> PortalLinks(const ChannelRow &row) {
    // If an entry were dropped while the 4 stayed, the last element would be an empty view, and
    // AllAddressesAbsolute would stop the build on it.
    return {row.OfficialSiteLink, row.RechargeLink, row.ServiceLink, row.ForumLink};
}

constexpr bool IsAbsolute(std::string_view address) {
    const std::size_t sep = address.find("://");
    return sep != std::string_view::npos && sep > 0 && address.size() > sep + 3;
}

// Applies IsAbsolute to the five addresses of each row, 415 in all for 83 rows, and gives up at
// the first failure. The result is a bare false, so the build message does not tell which row it
// was.
constexpr bool AllAddressesAbsolute() {
    for (const ChannelRow &row : ChannelTable) {
        // An open query, such as channel 2's "from=" or channel 17's "mac=", is no obstacle: what
        // follows the separator only has to be non-empty.
        if (!IsAbsolute(row.StartPage)) {
            return false;
        }
        // PortalLinks returns a temporary array, which the range-for binds to a hidden reference
        // and so keeps alive until the loop ends.
        for (std::string_view link : PortalLinks(row)) {
            // This also catches a row written with too few initialisers: the fields left over are
            // empty views, in which no separator is found.
            if (!IsAbsolute(link)) {
                return false;
            }
        }
    }
    return true;
}

// Portal addresses get embedded in quoted text further down the line, where an apostrophe or a
// backslash would end or escape the quoting.
constexpr bool PortalLinksQuoteSafe() {
    for (const ChannelRow &row : ChannelTable) {
        for (std::string_view link : PortalLinks(row)) {
            // The second literal is a single backslash, escaped for the compiler. Each character
            // is looked for anywhere in the link, and the braces of channel 974's placeholders
            // pass. A link that needs an apostrophe can carry it percent-encoded as %27, which
            // passes too.
            if (Contains(link, "'") || Contains(link, "\\")) {
                return false;
            }
        }
    }
    return true;
}

// Text by which the game page hands control back to the launcher for a given channel. A start
// page that already carried it would be taken for a hand-off the moment it loads.
constexpr std::string_view ChannelHandOffMarker(int channel) {
    // Two channels have a marker of their own and the rest fall to the default. A channel that
    // gains one needs a case here, or StartPagesFreeOfHandOffMarkers would test its start page for
    // the common texts alone.
    switch (channel) {
    case 1:
        // Matched as a fragment anywhere in the address, so the host and the path count as well as
        // the query. The "tarvessa" in channel 1's path is no match, because the marker's letters
        // must stand next to each other.
        return "trvs";
    case 17:
        // Channel 17's start page has "client=web", which shares seven characters with this marker
        // but does not contain it. Changing that value to one that begins with "pc" would stop the
        // build.
        return "client=pc";
    default:
        // An empty view means that the channel has no marker of its own. The caller must test for
        // it before searching, since an empty text is found everywhere.
        return {};
    }
}

constexpr bool StartPagesFreeOfHandOffMarkers() {
    for (const ChannelRow &row : ChannelTable) {
        // Looked up by the row's own number, so a marker binds its own channel: "client=pc" in
        // channel 5's start page would be no error here.
        const std::string_view own = ChannelHandOffMarker(row.Channel);
        // Without the empty test, Contains would answer true for the 81 rows that have no marker,
        // and the check would fail at channel 2, the first of them.
        if (!own.empty() && Contains(row.StartPage, own)) {
            return false;
        }
        if (Contains(row.StartPage, "lient://loadgame|") || Contains(row.StartPage, "openmode=1")) {
            return false;
        }
    }
    return true;
}

// Channel 17 appends the network adapter address to its start page when the game starts.
constexpr bool AdapterStartPageEndsInEmptyMac() {
    // The number must be the one that ChannelHandOffMarker and StartPageWithAdapterText test for;
    // if the channel were renumbered, these places would have to change together.
    const ChannelRow *row = FindChannelRow(17);
    // The null test comes first, so a table without channel 17 gives false and the readable
    // message instead of an invalid read during constant evaluation. "mac=" must be the very end:
    // with the ten zeros appended, the address closes with "client=web&mac=0000000000", whereas
    // after a further parameter the digits would join that parameter's value.
    return row && EndsWith(row->StartPage, "mac=");
}

} // namespace channel_table_detail

// The checks stand after the functions because a constexpr function must be defined before a
// constant expression can call it. They are evaluated in each source file that includes this
// header and leave nothing behind at run time.
static_assert(channel_table_detail::HasExactlyTheIssuedChannels(),
              "ChannelTable must hold the channels of launcher/channels.txt, each once, ascending");
// A missing row fails this check together with the one above, because the zero row at the end has
// empty addresses. When both messages appear, compare the table with the issued list first.
static_assert(channel_table_detail::AllAddressesAbsolute(),
              "every start page and portal address must be a non-empty absolute address");
// One offending link stops the build for all channels and not just for its own, since the whole
// table is checked whichever channel is being built.
static_assert(channel_table_detail::PortalLinksQuoteSafe(),
              "portal addresses must not contain an apostrophe or a backslash");
static_assert(channel_table_detail::StartPagesFreeOfHandOffMarkers(),
              "a start page must not contain its channel's hand-off marker");
// Fails in two cases: channel 17 has no row, or its start page does not end in "mac=". A new query
// parameter for that page therefore belongs before "mac=", where "client=web" is now.
static_assert(channel_table_detail::AdapterStartPageEndsInEmptyMac(),
              "channel 17's start page is a prefix the adapter address is appended to");
