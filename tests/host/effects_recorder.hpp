// Host stand-in for the wizard's outside effects: every call is written to a log, in order, and
// the questions the rules ask the world get scripted answers.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace recorded {

// One entry per effect, e.g. "showEdit(1)", "alert(caption|text)", "setEditText(D:\\x)".
extern std::vector<std::string> calls;

// Called with each entry right after it is logged: lets a test look at the state record as the
// effect finds it.
extern std::function<void(const std::string&)> onCall;

// Scripted answers. setEditText writes editText, as the real field would keep the text.
extern std::string editText;   // what getEditText returns (already trimmed, as the real one)
extern std::string exeFolder;
// The system's full paths by text, as resolveFolder asks for them; a text not listed comes back as
// it is (already full). The names, the drive and the long form are the real rules' (every drive
// there, every name long).
extern std::map<std::string, std::optional<std::string>> fullPaths;
extern bool stopSucceeds;
// Not empty: the three task starts fail with this text (a thread that could not be made).
extern std::string startFailure;

// Every worker message posted, in order, with the window handle the record held at the post.
extern std::vector<std::pair<std::uintptr_t, unsigned>> posts;
// Called at each post, before it is recorded: lets a test see the record as the window would
// find it when the message arrives.
extern std::function<void(std::uintptr_t, unsigned)> onPost;

// Empties the logs and puts the default answers back.
void reset();

}   // namespace recorded
