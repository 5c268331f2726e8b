/*
 * Turns the argument list into either a filled-in Options or a UsageError with the first problem
 * found. A leading "save" has a small grammar of its own and returns early; everything else goes
 * through one loop that reads an option and, where it takes one, the value after it. Rules about
 * options that exclude or need one another are checked after that loop, so the order on the
 * command line does not matter to them. The number helpers accept a value when the whole text was
 * read, not just its beginning.
 */
#include "app/CommandLine.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace Ostrel::App {

namespace {

constexpr int MaxSide = 16384;

// Reads all of `text` as a decimal integer. For "12x" the conversion stops at the x, short of the
// end, and the result is false, although `out` already holds 12; callers must not use `out` after
// a failure. A number too large for T comes back as an error code, so it fails too instead of
// wrapping round.
template <class T>
bool ParseInteger(const std::string& text, T& out)
{
    if (text.empty() || text[0] == '+' || (std::is_unsigned_v<T> && text[0] == '-')) return false;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
    return error == std::errc() && end == text.data() + text.size();
}

// std::stod throws on text that is no number or is out of range, and the catch turns both into
// false. It also stops quietly at trailing text: "1.5s" uses 3 of its 4 characters, which the
// length comparison rejects. "inf" and "nan" do parse, hence the isfinite test.
bool ParseNumber(const std::string& text, double& out)
{
    if (text.empty()) return false;
    try {
        std::size_t used = 0;
        out = std::stod(text, &used);
        return used == text.size() && std::isfinite(out);
    } catch (const std::exception&) {
        return false;
    }
}

// Splits at the first x, so "1280x720" gives 1280 and 720, while "1280x720x2" fails because
// "720x2" is not a whole integer. The sides may already have been overwritten when this returns
// false, so the caller has to give up on them.
bool ParseSize(const std::string& text, int& width, int& height)
{
    auto x = text.find('x');
    if (x == std::string::npos) return false;
    return ParseInteger(text.substr(0, x), width) && ParseInteger(text.substr(x + 1), height) && width >= 1 &&
           height >= 1 && width <= MaxSide && height <= MaxSide;
}

} // namespace

// Written by hand and not tied to the parser: a new option, default or limit in ParseCommandLine
// has to be entered here as well.
std::string UsageText()
{
    return "usage:\n"
           "  ostrel                                 play in a window\n"
           "  ostrel --headless                      no window and no GL; fixed frame time 1/60 s\n"
           "         --frames N | --seconds S        how long the run lasts (default: until the game ends)\n"
           "         --input FILE                    a JSON timeline of input events\n"
           "         --seed N                        random seed (default 1 headless, time-based in a window)\n"
           "         --save-dir DIR                  data folder (default: the user's data folder)\n"
           "         --dump-state FILE               at the end of the run, write the game state as JSON\n"
           "         --screenshot FILE --at S        at run time S, write the frame as PNG, then exit\n"
           "         --size WxH                      window or screenshot size (default 1280x720)\n"
           "         --scene FILE                    play this scene file instead of the project's first scene\n"
           "         --stats                         at the end, print frames, frame rate and start-up time\n"
           "         --uncapped                      no vsync and no frame cap (for measuring)\n"
           "         --mute                          no sound (a window plays sound unless told so)\n"
           "         --sound                         headless: play sound, in step with the game clock\n"
           "         --autopilot                     a bot plays the game to the portal through the input\n"
           "         --autopilot-days N              the bot starts a new game after each finish until N game days\n"
           "         --screenshot-every S DIR        in a window, write the frame as DIR/shot-NNNN.png every S s\n"
           "         --record FILE                   in a window, write what the player does for --replay\n"
           "         --replay FILE                   play a recorded game again (headless or in a window)\n"
           "         --cheats                        show the development controls (resource grants)\n"
           "  ostrel save show [--save-dir DIR]      print the stored record as indented JSON\n"
           "  ostrel save load FILE [--save-dir DIR] store the record FILE holds (in the form save show prints)\n"
           "  ostrel save reset [--save-dir DIR]     delete the saved game, keep the settings (a new game)\n"
           "  ostrel --help | --version\n";
}

std::variant<Options, UsageError> ParseCommandLine(const std::vector<std::string>& args)
{
    Options options;
    std::size_t i = 0;
    // Remembers that --at was given, so the check after the loop can ask for --screenshot
    // whichever of the two came first.
    bool sawAt = false;
    auto fail = [](std::string message) { return UsageError{std::move(message)}; };

    // The save commands take nothing but --save-dir and return from inside this block, so the play
    // options and the checks on their combinations do not apply to them.
    if (!args.empty() && args[0] == "save") {
        if (args.size() < 2) return fail("save needs a command: show, load or reset");
        i = 2;
        if (args[1] == "show") options.command = Options::Command::SaveShow;
        else if (args[1] == "reset") options.command = Options::Command::SaveReset;
        else if (args[1] == "load") {
            options.command = Options::Command::SaveLoad;
            // Without the last test, `save load --save-dir DIR` would take "--save-dir" for the
            // record file and then complain about DIR.
            if (args.size() < 3 || args[2].empty() || args[2] == "--save-dir")
                return fail("save load needs the record file: ostrel save load FILE [--save-dir DIR]");
            // The file took the third argument, so the options start one place later than for show
            // and reset.
            options.recordFile = args[2];
            i = 3;
        } else
            return fail("unknown save command '" + args[1].substr(0, 80) + "' (expected show, load or reset)");
        for (; i < args.size(); ++i) {
            // The length test comes before the increment, so a trailing --save-dir falls to the
            // next branch and gets its own message. If the option is repeated, the last folder
            // counts.
            if (args[i] == "--save-dir" && i + 1 < args.size()) options.saveDir = args[++i];
            else if (args[i] == "--save-dir") return fail("--save-dir needs a folder");
            else return fail("save " + args[1] + " takes only --save-dir, not '" + args[i].substr(0, 80) + "'");
        }
        // The loop accepts an empty string as the folder, so it is turned down here.
        if (options.saveDir && options.saveDir->empty()) return fail("--save-dir needs a folder");
        return options;
    }

    for (; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Moves `i` on to the value, so the loop does not read it again as an option, and gives
        // null at the end of the list. It takes whatever comes next: in `--frames --stats` the
        // value is "--stats", which the number check then rejects. Call it once for each value an
        // option takes.
        auto value = [&]() -> const std::string* { return i + 1 < args.size() ? &args[++i] : nullptr; };
        // `arg` is bound to the element and not to the index, so the message still names the
        // option after `value` has moved `i`.
        auto missing = [&](const std::string& what) { return fail(arg + " needs " + what); };

        // Help and version return at once: later arguments are not read and the combination checks
        // are skipped, but a mistake earlier on the line is still reported first.
        if (arg == "--help" || arg == "-h") {
            options.command = Options::Command::Help;
            return options;
        } else if (arg == "--version") {
            options.command = Options::Command::Version;
            return options;
        } else if (arg == "--headless") {
            options.headless = true;
        } else if (arg == "--frames") {
            const std::string* v = value();
            if (!v) return missing("a number of frames");
            std::int64_t n = 0;
            if (!ParseInteger(*v, n) || n < 1) return fail("--frames needs a whole number of at least 1, not '" + *v + "'");
            options.frames = n;
        } else if (arg == "--autopilot-days") {
            const std::string* v = value();
            if (!v) return missing("a number of game days");
            // Parsed in 64 bits and held to 100000, so the cast to int below cannot lose anything.
            std::int64_t n = 0;
            if (!ParseInteger(*v, n) || n < 1 || n > 100000)
                return fail("--autopilot-days needs a whole number from 1 to 100000, not '" + *v + "'");
            // Asking for days switches the bot on by itself, which also puts this option under the
            // later checks on --autopilot.
            options.autopilot = true;
            options.autopilotDays = static_cast<int>(n);
        } else if (arg == "--screenshot-every") {
            const std::string* v = value();
            if (!v) return missing("a number of seconds and a folder");
            double s = 0;
            if (!ParseNumber(*v, s) || s <= 0) return fail("--screenshot-every needs a number above 0, not '" + *v + "'");
            // The second call to `value` takes the argument after the number, so
            // `--screenshot-every 2 shots` uses up three arguments in all. The number is checked
            // first, and a bad one is reported before a missing folder.
            const std::string* folder = value();
            if (!folder) return missing("a folder for the pictures");
            options.screenshotEvery = s;
            options.screenshotFolder = *folder;
        } else if (arg == "--seconds") {
            const std::string* v = value();
            if (!v) return missing("a number of seconds");
            double s = 0;
            if (!ParseNumber(*v, s) || s <= 0) return fail("--seconds needs a number above 0, not '" + *v + "'");
            options.seconds = s;
        } else if (arg == "--input") {
            const std::string* v = value();
            if (!v || v->empty()) return missing("a timeline file");
            options.input = *v;
        } else if (arg == "--seed") {
            const std::string* v = value();
            if (!v) return missing("a number");
            // Unsigned 64-bit, so the full range named in the message fits, and ParseInteger turns
            // down a leading minus.
            std::uint64_t n = 0;
            if (!ParseInteger(*v, n)) return fail("--seed needs a whole number from 0 to 18446744073709551615, not '" + *v + "'");
            options.seed = n;
        } else if (arg == "--save-dir") {
            const std::string* v = value();
            if (!v || v->empty()) return missing("a folder");
            options.saveDir = *v;
        } else if (arg == "--dump-state") {
            const std::string* v = value();
            if (!v || v->empty()) return missing("a file");
            options.dumpState = *v;
        } else if (arg == "--screenshot") {
            const std::string* v = value();
            if (!v || v->empty()) return missing("a PNG file");
            options.screenshot = *v;
        } else if (arg == "--at") {
            const std::string* v = value();
            if (!v) return missing("a game time in seconds");
            double s = 0;
            // Zero is allowed here, unlike for --seconds, where a run has to last some time.
            if (!ParseNumber(*v, s) || s < 0) return fail("--at needs a number of seconds of 0 or more, not '" + *v + "'");
            options.screenshotAt = s;
            sawAt = true;
        } else if (arg == "--size") {
            const std::string* v = value();
            if (!v) return missing("a size like 1280x720");
            if (!ParseSize(*v, options.width, options.height))
                return fail("--size needs WIDTHxHEIGHT with each from 1 to " + std::to_string(MaxSide) + ", not '" + *v + "'");
        } else if (arg == "--scene") {
            const std::string* v = value();
            if (!v || v->empty()) return missing("a scene file");
            options.scene = *v;
        } else if (arg == "--stats") {
            options.stats = true;
        } else if (arg == "--uncapped") {
            options.uncapped = true;
        } else if (arg == "--mute") {
            options.mute = true;
        } else if (arg == "--sound") {
            options.sound = true;
        } else if (arg == "--autopilot") {
            options.autopilot = true;
        } else if (arg == "--record") {
            const std::string* v = value();
            if (!v || v->empty()) return missing("a replay file to write");
            options.record = *v;
        } else if (arg == "--replay") {
            const std::string* v = value();
            if (!v || v->empty()) return missing("a replay file");
            options.replay = *v;
        } else if (arg == "--cheats") {
            options.cheats = true;
        } else if (arg == "save") {
            // Reached when "save" comes after another argument, as in `--mute save show`; it gets
            // a hint about the order instead of the unknown-option message.
            return fail("save must come first: ostrel save show|load FILE|reset [--save-dir DIR]");
        } else {
            return fail("unknown option '" + arg + "'");
        }
    }

    // From here on the options are judged together, once all have been read. When several rules
    // are broken, the first one in this order is the one reported.
    if (options.frames && options.seconds) return fail("--frames and --seconds cannot be used together");
    if (options.screenshot && options.headless)
        return fail("--screenshot needs a window and GL; it cannot be used with --headless (run it under xvfb-run instead)");
    if (options.screenshotEvery && options.headless)
        return fail("--screenshot-every needs a window and GL; it cannot be used with --headless (run it under xvfb-run instead)");
    if (options.screenshotEvery && options.screenshot) return fail("--screenshot-every and --screenshot cannot be used together");
    if (sawAt && !options.screenshot) return fail("--at only goes with --screenshot");
    if (options.sound && !options.headless) return fail("--sound is for --headless runs; a window plays sound already");
    if (options.sound && options.mute) return fail("--sound and --mute cannot be used together");
    if (options.autopilot && options.input) return fail("--autopilot plays by itself; it cannot be used with --input");
    if (options.record && options.headless) return fail("--record keeps what a player does in a window; it cannot be used with --headless");
    if (options.record && options.replay) return fail("--record and --replay cannot be used together");
    // The recording supplies both input and seed, so a second source for either is refused.
    if (options.replay && (options.input || options.autopilot || options.seed))
        return fail("--replay plays the recorded input with the recorded seed; it cannot be used with --input, --autopilot or --seed");
    return options;
}

} // namespace Ostrel::App
