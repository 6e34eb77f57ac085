// A stand-in for the external DDC tool, for tests. It answers the tool's
// commands from a JSON script named by FAKE_M1DDC_SCRIPT:
//
//   {
//     "log": "<file>",        each run appends its arguments as one JSON array per line
//     "state": "<file>",      values set by "set" are kept here between runs
//     "displays": { "<display>": { "<control>": { "current": 60, "maximum": 100 }, … } },
//     "rules": [ { "arguments": ["display", "*", "get", "luminance"],
//                  "stdout": "75\n", "stderr": "", "status": 0,
//                  "delay": 100, "hang": false, "ignoreTerm": false }, … ]
//   }
//
// The first rule whose arguments match ("*" matches any one argument) decides
// the run: after "delay" milliseconds it prints "stdout" and "stderr" and exits
// with "status"; "hang" makes it wait forever instead, and "ignoreTerm" makes it
// ignore the terminate signal. A terminate signal during a rule's run is noted
// in the log as the line TERM. Without a matching rule it behaves as the tool:
// "display <id> max|get <control>" prints the number, "display <id> set
// <control> <value>" (also mute on/off, input and input-alt) stores the value.

#include "DisplayCore/Json/JsonReader.h"
#include "DisplayCore/Json/JsonWriter.h"
#include "DisplayCore/Persistence/JSONFile.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <fcntl.h>
#include <time.h>
#include <unistd.h>

namespace {

using lumenta::Json;

std::string quoted(const std::string& text) {
    std::string out = "\"";
    for (const unsigned char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", c);
            out += escape;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

void appendLog(const std::string& path, const std::vector<std::string>& arguments) {
    std::string line = "[";
    for (size_t i = 0; i < arguments.size(); ++i) line += (i ? "," : "") + quoted(arguments[i]);
    line += "]\n";
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0) return;
    // One write per line: appends of concurrent runs do not interleave.
    const ssize_t written = ::write(fd, line.data(), line.size());
    (void)written;
    ::close(fd);
}

void sleepMilliseconds(int64_t milliseconds) {
    timespec span{.tv_sec = static_cast<time_t>(milliseconds / 1000),
                  .tv_nsec = static_cast<long>((milliseconds % 1000) * 1000000)};
    while (::nanosleep(&span, &span) != 0) {
    }
}

int finish(const std::string& out, const std::string& error, int status) {
    // In the order a reader expects, even when both go to one file.
    std::fputs(out.c_str(), stdout);
    std::fflush(stdout);
    std::fputs(error.c_str(), stderr);
    return status;
}

bool matches(const Json& pattern, const std::vector<std::string>& arguments) {
    if (!pattern.is_array() || pattern.size() != arguments.size()) return false;
    for (size_t i = 0; i < arguments.size(); ++i) {
        if (!pattern[i].is_string()) return false;
        const std::string word = pattern[i].get<std::string>();
        if (word != "*" && word != arguments[i]) return false;
    }
    return true;
}

// Where the terminate handler notes the signal; -1 without a log.
int termLog = -1;
bool termIgnored = false;

void onTerm(int) {
    if (termLog >= 0) {
        const ssize_t written = ::write(termLog, "TERM\n", 5);
        (void)written;
    }
    if (!termIgnored) ::_exit(128 + SIGTERM);
}

int runRule(const Json& rule, const Json& script) {
    // A terminate signal is noted in the log ("TERM" on a line of its own), then
    // ends the run unless the rule ignores it.
    if (script.contains("log") && script["log"].is_string()) {
        termLog = ::open(script["log"].get<std::string>().c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    }
    termIgnored = rule.value("ignoreTerm", false);
    std::signal(SIGTERM, onTerm);
    const int64_t delay = rule.value("delay", int64_t{0});
    if (delay > 0) sleepMilliseconds(delay);
    if (rule.value("hang", false)) {
        while (true) ::pause();
    }
    return finish(rule.value("stdout", std::string()), rule.value("stderr", std::string()), rule.value("status", 0));
}

// The tool's own behaviour over the script's displays and the kept state.
int emulate(const Json& script, const std::vector<std::string>& arguments) {
    const std::string usage = "Usage: m1ddc display <id> get|max|set <control> [value]\n";
    if (arguments.size() < 4 || arguments[0] != "display") return finish("", usage, 1);
    const std::string& display = arguments[1];
    const std::string& verb = arguments[2];
    const std::string& control = arguments[3];
    const Json displays = script.value("displays", Json::object());
    if (!displays.contains(display)) return finish("", "Could not find display " + display + "\n", 1);

    const std::string statePath = script.value("state", std::string());
    Json state = Json::object();
    if (!statePath.empty()) {
        try {
            state = lumenta::parseJson(lumenta::JSONFile::readBytes(statePath));
        } catch (const std::exception&) {
            state = Json::object();
        }
    }

    if (verb == "set" && arguments.size() == 5) {
        if (statePath.empty()) return 0;
        state[display][control] = arguments[4];
        lumenta::JSONFile::writeBytes(lumenta::writeJson(state), statePath);
        return 0;
    }
    if ((verb != "get" && verb != "max") || arguments.size() != 4) return finish("", usage, 1);
    const Json& controls = displays[display];
    if (!controls.contains(control)) return finish("", "Unsupported control " + control + "\n", 1);
    Json value = controls[control].value(verb == "max" ? "maximum" : "current", Json(0));
    if (verb == "get" && state.contains(display) && state[display].contains(control)) {
        value = state[display][control];
    }
    const std::string text = value.is_string() ? value.get<std::string>() : lumenta::writeJson(value);
    return finish(text + "\n", "", 0);
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    const char* scriptPath = std::getenv("FAKE_M1DDC_SCRIPT");
    if (!scriptPath) return finish("", "fake-m1ddc: FAKE_M1DDC_SCRIPT is not set\n", 2);
    Json script;
    try {
        script = lumenta::parseJson(lumenta::JSONFile::readBytes(scriptPath));
    } catch (const std::exception& error) {
        return finish("", std::string("fake-m1ddc: ") + error.what() + "\n", 2);
    }
    if (script.contains("log") && script["log"].is_string()) appendLog(script["log"].get<std::string>(), arguments);
    for (const Json& rule : script.value("rules", Json::array())) {
        if (matches(rule.value("arguments", Json()), arguments)) return runRule(rule, script);
    }
    try {
        return emulate(script, arguments);
    } catch (const std::exception& error) {
        return finish("", std::string("fake-m1ddc: ") + error.what() + "\n", 2);
    }
}
