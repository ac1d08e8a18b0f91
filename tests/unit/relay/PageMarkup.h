#pragma once

#include <string>

// Chat pages in the chat client's markup, for hand-made test pages.
namespace pelmo::relay::test {

inline std::string messageMarkup(const std::string& sender, const std::string& time,
                                 const std::string& text, const std::string& msgId) {
    return "<div id=\"msgelement\"><span id=\"sendername\">" + sender +
           "</span><span id=\"msgtime\">" + time + "</span><div id=\"msgcontent\"><div msgid=\"" +
           msgId + "\">" + text + "</div></div></div>";
}

inline std::string chatPageMarkup(const std::string& content) {
    return "<html><body><div id=\"content\">" + content + "</div></body></html>";
}

}  // namespace pelmo::relay::test
