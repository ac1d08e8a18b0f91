/*
 * Builds the HTML strings the simulated client loads into its browser panes: a chat page whose
 * content div receives message fragments, an SMS page whose table body receives rows, and an ad
 * page. Sender names, message text and ids pass through escapeText, while clock strings are
 * inserted as given.
 */
#include "simulation/desktop/ClientMarkup.h"

namespace pelmo::sim::markup {

namespace {

constexpr std::string_view kHead =
    "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">";

// Attribute values use the same escaping as text, so a double quote becomes &quot; and cannot end
// the attribute.
std::string attributeValue(std::string_view value) { return escapeText(value); }

}  // namespace

// Escapes &, <, > and the double quote but not the single quote. Each line break becomes one <br>,
// whether it is CR LF, a lone CR or a lone LF.
std::string escapeText(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 16);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\r':
                // CR LF counts as one break: "a\r\nb" gives "a<br>b", while "a\r\rb" gives two
                // breaks.
                if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
                out += "<br>";
                break;
            case '\n':
                out += "<br>";
                break;
            default:
                out += c;
        }
    }
    return out;
}

std::string emptyChatPage() {
    return std::string(kHead) +
           "<title>chat</title></head><body><div id=\"content\"></div></body></html>";
}

std::string chatMessage(std::string_view sender, std::string_view clock, std::string_view text,
                        std::string_view msgId, bool incoming) {
    std::string html = "<div id=\"msgelement\" class=\"";
    // msg-in marks the customer's messages and msg-out the owner's.
    html += incoming ? "msg-in" : "msg-out";
    html += "\"><div class=\"msghead\"><span id=\"sendername\">";
    html += escapeText(sender);
    html += "</span> <span id=\"msgtime\">(";
    html += clock;
    html += ")</span></div><div id=\"msgcontent\"><div class=\"text\" msgid=\"";
    html += attributeValue(msgId);
    html += "\">";
    html += escapeText(text);
    html += "</div></div></div>";
    return html;
}

std::string offlineNotice(std::string_view customer) {
    // The client writes a straight double quote around the name.
    return "<div class=\"sysnotice\">系统消息：&quot;" + escapeText(customer) +
           "&quot;当前不在线，对方上线后将收到您的消息。</div>";
}

// Rows are inserted raw, so callers pass markup from smsHistoryRow. The tbody is the last child of
// the table, and the table the last child of History, with no text between them; addSmsRow relies
// on this.
std::string smsPage(std::string_view rows) {
    std::string html(kHead);
    html +=
        "<title>history</title></head><body><div id=\"content\"><div class=\"tip\">"
        "短信回复将显示在下面的历史记录中</div></div><div id=\"History\"><table "
        "class=\"history\"><tbody>";
    html += rows;
    html += "</tbody></table></div></body></html>";
    return html;
}

std::string smsHistoryRow(std::string_view sender, std::string_view clock, std::string_view text,
                          std::string_view msgId) {
    std::string html = "<tr id=\"msgelement\"><td><span id=\"sendername\">";
    html += escapeText(sender);
    html += "</span><span id=\"msgtime\">(";
    html += clock;
    html += ")</span></td><td><div id=\"msgcontent\"><div msgid=\"";
    html += attributeValue(msgId);
    html += "\">";
    html += escapeText(text);
    html += "</div></div></td></tr>";
    return html;
}

std::string adPage() {
    return std::string(kHead) +
           "<title>ad</title></head><body><div id=\"ad\">淘宝推荐：新品上架</div></body></html>";
}

}  // namespace pelmo::sim::markup
