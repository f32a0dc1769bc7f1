// The client as a person meets it: started as its own process on the test's display, polling a
// stand-in status service, drawn on the screen, closed from another process.

#include "app/w-application.hpp"
#include "app/x-ask-user.hpp"
#include "tests/app/client-test-support.hpp"
#include "tests/win/win-test-support.hpp"

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <set>
#include <sstream>

namespace Tavrin {
namespace {

using namespace std::chrono_literals;
using Testing::Child;
using Testing::ClientFolder;
using Testing::commandBytes;
using Testing::readFile;
using Testing::writeFile;
using Zelo::Win::Testing::commandOutput;

// The strip's left edge on the screen, 1344: both the position expected of its window and the
// place where screen() cuts out its picture.
constexpr int stripX = 1920 - 576;

// Records what the scripts were asked to do, one file per thread, since both run the start script.
constexpr const char* startScript = R"(
Script.requireExtension("Shell");
Application.initClient = function () {
    Shell.filePutContents("init-" + Application.getCmdN() + ".txt", "" + Application.arguments.length);
};
var answers = 0;
function userAnswer() {
    answers++;
    Shell.filePutContents("answers.txt", "" + answers);
}
)";

// The condition is tried before the clock is read, so it runs at least once and a true one returns
// without a sleep. A slow condition can overrun the limit, since it is never interrupted.
template <class Condition> bool waitFor(Condition done, std::chrono::milliseconds limit = 20s) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(50ms);
    }
    return true;
}

// Without a line break, find gives npos and substr takes the whole text, so empty output stays
// empty.
std::string firstLine(const std::string& text) {
    return text.substr(0, text.find('\n'));
}

// The X id of the first window with this name, or "".
std::string windowNamed(const char* name) {
    // The anchors keep a longer title that merely contains the name from matching. The name goes
    // unescaped into a quoted shell word and a regular expression, so it has to be plain text.
    return firstLine(
        commandOutput(std::string("xdotool search --onlyvisible --name '^") + name + "$' 2>/dev/null"));
}

// "x y width height" of an X window; "" for none.
std::string geometry(const std::string& window) {
    if (window.empty()) {
        return "";
    }
    // With --shell, xdotool prints lines such as X=1344, which the loop splits at the equals sign.
    std::istringstream shell(commandOutput("xdotool getwindowgeometry --shell " + window));
    std::map<std::string, std::string> values;
    for (std::string line; std::getline(shell, line);) {
        const auto equals = line.find('=');
        if (equals != std::string::npos) {
            values[line.substr(0, equals)] = line.substr(equals + 1);
        }
    }
    // A missing value reads as an empty string, so a window that closed since it was found gives
    // only spaces, which equal no expected geometry.
    return values["X"] + " " + values["Y"] + " " + values["WIDTH"] + " " + values["HEIGHT"];
}

// Pixels as ImageMagick hands them over: 3 bytes a pixel, rows top down.
struct Pixels {
    int width = 0;
    int height = 0;
    std::string rgb;

    // Whether other appears in this picture with its top left corner at (x, y). It must fit there:
    // a row that ran past the right edge would be compared with the start of the next one.
    bool same(const Pixels& other, int x, int y) const {
        for (int row = 0; row < other.height; ++row) {
            // Byte offset of the row's first pixel: in a picture 384 wide, x 9 and y 32 give (32 *
            // 384 + 9) * 3 = 36891.
            const auto mine = static_cast<std::size_t>(((y + row) * width + x) * 3);
            if (rgb.compare(mine, static_cast<std::size_t>(other.width * 3), other.rgb,
                            static_cast<std::size_t>(row * other.width * 3),
                            static_cast<std::size_t>(other.width * 3)) != 0) {
                return false;
            }
        }
        return true;
    }
};

Pixels screen() {
    // Cut from the root window, so it shows what is really on the screen, including anything that
    // covers the strip. At 3 bytes a pixel it is 69120 bytes.
    return {384, 60,
            commandBytes("import -window root -crop 384x60+" + std::to_string(stripX) + "+0 -depth 8 rgb:-")};
}

std::string resource(const std::string& name) {
    return std::string(TAVRIN_CLIENT_RESOURCES) + "/" + name;
}

// An image as the page shows it over a background: what lies under a cell of a box.
Pixels composed(const std::string& image, const std::string& background, int x, int y, int width,
                int height) {
    // ImageMagick's form of an area, such as 9x24+5+2. The +repage after the crop drops the offset
    // that the crop leaves behind, so that the image lands on the patch's own corner.
    const std::string geometry = std::to_string(width) + "x" + std::to_string(height) + "+" +
                                 std::to_string(x) + "+" + std::to_string(y);
    return {width, height,
            commandBytes("convert " + resource(background) + " -crop " + geometry + " +repage " +
                         resource(image) + " -composite -depth 8 rgb:-")};
}

// Each name is also the middle part of an image's file name, as in digit.pauza.png.
const std::array<const char*, 9> banners = {
    "nimic",   "startup", "nefunctional",   "nefunctional.inversat", "logat",
    "nelogat", "pauza",   "pauza.inversat", "ore-lucrate",
};

// What the strip shows: its banner's name and its twelve counters, "--" for a blank one.
struct Strip {
    std::string banner;
    std::vector<std::string> counters;
};

class StripReader {
public:
    // The expected pictures are made once, as each costs a run of convert: 9 banners, and 2
    // colours times 11 digits times 2 positions, 53 in all. After that a reading needs just one
    // screenshot.
    StripReader() {
        for (const std::string name : banners) {
            bannerImages[name] = composed("digit." + name + ".png", "digit." + name + ".png", 0, 0, 384, 28);
        }
        for (const char* colour : {"black", "white"}) {
            const std::string box =
                colour == std::string("black") ? "digit.white.shadow.x.png" : "digit.red.shadow.x.png";
            for (const std::string digit : {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "none"}) {
                // The left edges of the two digits in a box. Each digit is prepared for both,
                // because the part of the box that lies under it differs.
                for (int x : {5, 15}) {
                    cells[colour][x][digit] =
                        composed("digit." + digit + "." + colour + ".png", box, x, 2, 9, 24);
                }
            }
        }
    }

    // Banner and counters come from one screenshot, so they belong to the same moment. The banner
    // stays empty if no picture matches, as before the page has drawn.
    Strip read() const {
        const Pixels shown = screen();
        Strip strip;
        for (const auto& [name, image] : bannerImages) {
            if (shown.same(image, 0, 0)) {
                strip.banner = name;
            }
        }
        for (int box = 0; box < 12; ++box) {
            // The colour changes with each group of three: boxes 0 to 2 and 6 to 8 are black, 3 to
            // 5 and 9 to 11 white.
            const char* colour = (box / 3) % 2 == 0 ? "black" : "white";
            strip.counters.push_back(digit(shown, colour, boxX(box), 5) +
                                     digit(shown, colour, boxX(box), 15));
        }
        return strip;
    }

private:
    // 4 pixels before the first box, 8 before the third group, 2 before every other one.
    static int boxX(int box) { return 4 + box * 31 + (box >= 6 ? 6 : 0); }

    std::string digit(const Pixels& shown, const char* colour, int boxLeft, int offset) const {
        for (const auto& [digit, image] : cells.at(colour).at(offset)) {
            // The boxes begin at row 30, below the banner's 28 rows; the 2 is the same distance
            // into the box at which the constructor cut the cells.
            if (shown.same(image, boxLeft + offset, 30 + 2)) {
                return digit == "none" ? "-" : digit;
            }
        }
        return "?";
    }

    std::map<std::string, Pixels> bannerImages;
    std::map<std::string, std::map<int, std::map<std::string, Pixels>>> cells;
};

std::string reply(const std::string& members) {
    return "{" + members + "}";
}

// One strip and its status service for one run through every step: each start of the client
// costs both executives' start-up, and the steps follow one another as a person would see them.
class ClientRun {
public:
    ClientRun() {
        EXPECT_TRUE(folder.addScript("tavrin-init.js", startScript));
        // In place before either process starts, so that the client's first polls fail, as
        // serviceDownIsBlankThenBlinks needs.
        writeFile(replyFile, "status: 500\n");
        service.emplace(
            std::vector<std::string>{"python3", TAVRIN_STATUS_SERVICE, "--reply", replyFile.string()});
        // The two arguments are the "2" that the start script writes for the UI thread.
        client.emplace(std::vector<std::string>{folder.executable(), "-a", "b"}, folder.path(""));
    }

    void startsBothThreadsAndShowsTheStripOnTop();
    void serviceDownIsBlankThenBlinks();
    void countersShowHoursMinutesAndSecondsModulo60();
    void startUpBlinksAndBlanksTheCounters();
    void replyThatIsNoObjectCountsAsServiceDown();
    void questionWindowOpensOnceAndClosesOnRequestOrClick();
    void secondStartsEndAndLeaveTheFirstRunning();
    void closeOptionEndsTheRunningStrip();

private:
    static std::string strip() { return windowNamed("Tavrin"); }

    // The counters of one group, "01 02 05".
    static std::string group(const Strip& shown, int group) {
        // Groups count from 0 to 3: group 1 is made of counters 3, 4 and 5.
        return shown.counters[group * 3] + " " + shown.counters[group * 3 + 1] + " " +
               shown.counters[group * 3 + 2];
    }

    // The banners shown over a few ticks, whatever their phase: a loaded machine delays ticks.
    std::set<std::string> bannersSeen() const {
        std::set<std::string> seen;
        // Twelve samples 300 ms apart cover at least 3.6 seconds, enough to meet both halves of a
        // blink. A picture caught half drawn has no banner name and is left out.
        for (int sample = 0; sample < 12; ++sample) {
            if (const std::string banner = reader.read().banner; !banner.empty()) {
                seen.insert(banner);
            }
            std::this_thread::sleep_for(300ms);
        }
        return seen;
    }

    // What the strip shows once the reply has been polled and drawn: two ticks later.
    Strip showing(const std::string& text) {
        writeFile(replyFile, text);
        std::this_thread::sleep_for(2500ms);
        return reader.read();
    }

    // Members go in reverse order: client and service have ended before their folder is removed,
    // and the two locks are released last, when the display and the port are free again.
    const Zelo::Win::Testing::DisplayLock displayLock;
    const Testing::ServicePortLock servicePortLock;
    ClientFolder folder;
    const std::filesystem::path replyFile = folder.path("reply.json");
    std::optional<Child> service;
    std::optional<Child> client;
    const StripReader reader;
};

TEST(Client, RunsAsAPersonSeesIt) {
    ClientRun run;
    // The order matters, since all steps share one client. The service-down step needs a page that
    // has never had a good reply, and the close step ends the client, so nothing can follow it.
    const std::pair<const char*, void (ClientRun::*)()> steps[] = {
        {"start", &ClientRun::startsBothThreadsAndShowsTheStripOnTop},
        {"service down", &ClientRun::serviceDownIsBlankThenBlinks},
        {"counters", &ClientRun::countersShowHoursMinutesAndSecondsModulo60},
        {"no object", &ClientRun::replyThatIsNoObjectCountsAsServiceDown},
        {"start-up", &ClientRun::startUpBlinksAndBlanksTheCounters},
        {"question window", &ClientRun::questionWindowOpensOnceAndClosesOnRequestOrClick},
        {"second start", &ClientRun::secondStartsEndAndLeaveTheFirstRunning},
        {"close option", &ClientRun::closeOptionEndsTheRunningStrip},
    };
    for (const auto& [name, step] : steps) {
        SCOPED_TRACE(name);
        (run.*step)();
        // A failed ASSERT leaves only the step it stands in, so the loop has to stop here, or the
        // later steps would run on a client in an unknown state.
        if (::testing::Test::HasFatalFailure()) {
            return;
        }
    }
}

void ClientRun::startsBothThreadsAndShowsTheStripOnTop() {
    const std::string expected = std::to_string(stripX) + " 0 384 60";
    std::string shown;
    EXPECT_TRUE(waitFor([&] { return (shown = geometry(strip())) == expected; }))
        << "the strip is at " << shown;
    // The worker runs the start script on its own thread, so a strip in its place does not mean
    // that this file has been written.
    ASSERT_TRUE(waitFor([this] { return std::filesystem::exists(folder.path("init-0.txt")); }));
    EXPECT_EQ(readFile(folder.path("init-3.txt")), "2") << "the UI thread sees the command line";
    EXPECT_EQ(readFile(folder.path("init-0.txt")), "0") << "the worker sees no arguments";
}

// Failed polls: 11 ticks show nothing, later ones blink NEFUNCTIONAL; the counters stay blank.
void ClientRun::serviceDownIsBlankThenBlinks() {
    Strip early;
    // The last counter being readable shows that the page has drawn to its end. The picture that
    // met the condition stays in early, so the checks below judge that one and not a later one.
    ASSERT_TRUE(waitFor([&] {
        early = reader.read();
        return !early.banner.empty() && early.counters[11] != "??";
    })) << "the page never drew";
    EXPECT_EQ(early.banner, "nimic");
    EXPECT_EQ(group(early, 0), "-- -- --");
    // The page's first eleven ticks without the service show nothing; then it blinks.
    ASSERT_TRUE(waitFor([&] { return reader.read().banner != "nimic"; }, 20s));
    // Comparing whole sets asks for both halves of the blink and for no other banner between them.
    EXPECT_EQ(bannersSeen(), (std::set<std::string>{"nefunctional", "nefunctional.inversat"}));
}

void ClientRun::countersShowHoursMinutesAndSecondsModulo60() {
    const Strip shown =
        showing(reply("\"login\":1,\"isOnline\":1,\"isFunctional\":1,\"isStart\":0,"
                      "\"secondsOnline\":3725,\"secondsPause\":359999,"
                      "\"secondsOnlineCurent\":216000,\"secondsPauseCurent\":59,\"startUp\":0"));
    EXPECT_EQ(shown.banner, "ore-lucrate");
    // 3725 seconds are 1 hour, 2 minutes and 5 seconds.
    EXPECT_EQ(group(shown, 0), "01 02 05");
    // 359999 seconds are 99 hours, 59 minutes and 59 seconds, and 99 modulo 60 is 39.
    EXPECT_EQ(group(shown, 1), "39 59 59");
    EXPECT_EQ(group(shown, 2), "00 00 00") << "60 hours";
    EXPECT_EQ(group(shown, 3), "00 00 59");
}

void ClientRun::startUpBlinksAndBlanksTheCounters() {
    const std::string startingUp =
        reply("\"login\":1,\"isOnline\":1,\"isFunctional\":1,\"secondsOnline\":3725,"
              "\"startUp\":1");
    // The reply does carry secondsOnline, which would read 01 02 05, so the blanks come from
    // startUp alone.
    EXPECT_EQ(group(showing(startingUp), 0), "-- -- --");
    EXPECT_EQ(bannersSeen(), (std::set<std::string>{"startup", "nimic"}));
}

void ClientRun::replyThatIsNoObjectCountsAsServiceDown() {
    // Valid JSON, but an array. The banner nimic is not expected here: the quiet ticks belong to
    // the page's beginning and do not come back after a good reply.
    showing("[1, 2]");
    EXPECT_EQ(bannersSeen(), (std::set<std::string>{"nefunctional", "nefunctional.inversat"}));
}

void ClientRun::questionWindowOpensOnceAndClosesOnRequestOrClick() {
    const std::string working = "\"login\":1,\"isOnline\":1,\"isFunctional\":1,\"startUp\":0,";
    // Begins with a reply that does not ask, so that the window can only come from the change to
    // 1.
    showing(reply(working + "\"askUser\":0"));
    writeFile(replyFile, reply(working + "\"askUser\":1"));
    ASSERT_TRUE(waitFor([] { return !windowNamed("In Pauza").empty(); })) << "no question window";
    // Its top at 64 lies below the strip's 60 rows, so the two do not overlap.
    EXPECT_EQ(geometry(windowNamed("In Pauza")), "16 64 1888 984");
    // Leaves time for more polls that still ask, each of which could open a second window.
    std::this_thread::sleep_for(2500ms);
    // Counts the matches, because windowNamed returns only the first and would hide a second
    // window.
    EXPECT_EQ(firstLine(commandOutput("xdotool search --onlyvisible --name '^In Pauza$' | wc -l")), "1")
        << "further replies asking open no more";
    writeFile(replyFile, reply(working + "\"askUser\":0"));
    ASSERT_TRUE(waitFor([] { return windowNamed("In Pauza").empty(); })) << "askUserClose left it open";
    ASSERT_TRUE(waitFor([this] { return readFile(folder.path("answers.txt")) == "1"; }));

    // The second round closes the window by a click. The script's counter runs on for the client's
    // whole life, so one more answer makes it 2.
    writeFile(replyFile, reply(working + "\"askUser\":1"));
    ASSERT_TRUE(waitFor([] { return !windowNamed("In Pauza").empty(); }));
    writeFile(replyFile, reply(working + "\"askUser\":1"));
    std::this_thread::sleep_for(1500ms);
    // The click is given relative to the question window, well inside it.
    commandOutput("xdotool mousemove --window " + windowNamed("In Pauza") + " 300 300 click 1");
    ASSERT_TRUE(waitFor([] { return windowNamed("In Pauza").empty(); })) << "a click left it open";
    ASSERT_TRUE(waitFor([this] { return readFile(folder.path("answers.txt")) == "2"; }))
        << "userAnswer runs once per closing";
}

// Another start finds the running strip, brings it to the front and ends; arguments that only
// look like the close option start the program like any other.
void ClientRun::secondStartsEndAndLeaveTheFirstRunning() {
    for (const char* argument : {"", "-close", "--Close", "--closed"}) {
        Child second({folder.executable(), argument}, folder.path(""));
        // wait gives no value if the program is still running after 30 seconds, which does not
        // equal 0, so a start that hangs fails here too.
        EXPECT_EQ(second.wait(), 0) << argument;
        EXPECT_FALSE(strip().empty()) << argument;
    }
}

void ClientRun::closeOptionEndsTheRunningStrip() {
    Child closer({folder.executable(), "--close"}, folder.path(""));
    EXPECT_EQ(closer.wait(), 0);
    // The first client's own exit code, apart from that of the process that asked it to close.
    EXPECT_EQ(client->wait(), 0) << "the strip ended after its worker";
    EXPECT_TRUE(strip().empty());
    Child again({folder.executable(), "--close"}, folder.path(""));
    EXPECT_EQ(again.wait(), 0) << "nothing to close";
}

// The folder gets no script, so the client has nothing to run. The display lock keeps the strip of
// another test run from being found by the window search.
TEST(ClientStart, WithoutItsStartScriptShowsNoWindowAndFails) {
    const Zelo::Win::Testing::DisplayLock displayLock;
    const ClientFolder empty;
    Child client({empty.executable()}, empty.path(""));
    EXPECT_EQ(client.wait(), 1);
    EXPECT_TRUE(windowNamed("Tavrin").empty());
}

// window.external of the two pages, as the pages' calls reach it.
TEST(External, AnswersAsThePagesExpect) {
    WApplication strip;
    const char16_t* names[] = {u"checkistopwindow", u"askUserClose", u"askUser"};
    std::int32_t ids[3] = {};
    // A name that is not known gets id 0. Asked for alone it gives S_FALSE, but beside two known
    // names the call below still gives S_OK, so a caller has to look at the ids.
    EXPECT_EQ(strip.GetIDsOfNames(names, 1, ids), Zelo::Win::S_FALSE);
    EXPECT_EQ(ids[0], 0);
    EXPECT_EQ(strip.GetIDsOfNames(names, 3, ids), Zelo::Win::S_OK);
    EXPECT_EQ(ids[0], 0);
    EXPECT_EQ(ids[1], idAskUserClose);
    EXPECT_EQ(ids[2], idAskUser);

    Zelo::Win::DispatchParameters none{0};
    Zelo::Win::DispatchParameters one{1};
    Zelo::Win::Variant result;
    // 0 is the id an unknown name was given, so calling such a name ends here.
    EXPECT_EQ(strip.Invoke(0, &none, &result), Zelo::Win::DISP_E_MEMBERNOTFOUND);
    EXPECT_EQ(strip.Invoke(10004, &none, &result), Zelo::Win::DISP_E_MEMBERNOTFOUND);
    EXPECT_EQ(strip.Invoke(idCheckIsTopWindow, &one, &result), Zelo::Win::DISP_E_BADPARAMCOUNT);
    EXPECT_EQ(strip.Invoke(idAskUserClose, &one, &result), Zelo::Win::DISP_E_BADPARAMCOUNT);
    EXPECT_EQ(strip.Invoke(idAskUserClose, &none, &result), Zelo::Win::S_OK) << "no question window open";
    EXPECT_EQ(strip.Invoke(idNothing, &one, &result), Zelo::Win::S_OK);

    XAskUser question;
    // The third name, askUser, is known to the strip but not to the question window.
    EXPECT_EQ(question.GetIDsOfNames(names + 2, 1, ids), Zelo::Win::S_FALSE);
    EXPECT_EQ(ids[0], 0);
    // The question window takes one argument for this id, while the strip above refused the same
    // call for its count.
    EXPECT_EQ(question.Invoke(idCheckIsTopWindow, &one, &result), Zelo::Win::S_OK);
    EXPECT_EQ(question.Invoke(0, &none, &result), Zelo::Win::DISP_E_MEMBERNOTFOUND);
}

} // namespace
} // namespace Tavrin
