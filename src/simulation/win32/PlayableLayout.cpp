/*
 * Holds the fixed table of the playable window's children, one ControlSpec per control with its
 * window class, caption, style bits, id, extended style and a place for each layout, and hands it
 * out as a read-only span. The window creates its children in the table's order and later
 * positions them by that same index, so a row's position in kSpecs is what ties it to its handle.
 * clientSize gives the client area that each layout's places fit within, at 96 dpi.
 */
#include "simulation/win32/PlayableLayout.h"

#include "simulation/win32/PlayableWindowIds.h"

namespace pelmo::sim::playable {

namespace {

// Shared style sets: kEdit is a single-line box that scrolls sideways while typing, kPane a
// read-only multiline box with its own vertical scroll bar for transcripts and texts.
constexpr DWORD kEdit = WS_TABSTOP | ES_AUTOHSCROLL;
constexpr DWORD kPane = ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL | WS_VSCROLL;
constexpr DWORD kLabel = SS_LEFT | SS_NOPREFIX;
constexpr DWORD kCheck = BS_AUTOCHECKBOX | WS_TABSTOP;
constexpr DWORD kPush = BS_PUSHBUTTON | WS_TABSTOP;

// In the tall layout the programs' states get lines of their own below their
// switches, so that the longer ones are not cut off.
constexpr ControlSpec kSpecs[] = {
    {L"Button", L"模拟的程序", BS_GROUPBOX, 0, 0, {8, 4, 784, 96}, {8, 4, 376, 124}},
    {L"Button", L"阿里旺旺已登录", kCheck, kClientSwitch, 0, {20, 24, 150, 20}, {20, 22, 150, 20}},
    {L"Static", L"", kLabel, kClientState, 0, {180, 27, 600, 18}, {38, 43, 336, 18}},
    {L"Button", L"飞信已登录", kCheck, kFetionSwitch, 0, {20, 48, 150, 20}, {20, 62, 150, 20}},
    {L"Static", L"", kLabel, kFetionState, 0, {180, 51, 600, 18}, {38, 83, 336, 18}},
    {L"Static", L"", kLabel, kDemoState, 0, {20, 74, 760, 18}, {20, 103, 354, 18}},

    {L"Button",
     L"买家的聊天窗口（阿里旺旺）",
     BS_GROUPBOX,
     0,
     0,
     {8, 106, 500, 436},
     {8, 132, 376, 312}},
    {L"ListBox",
     L"",
     LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_TABSTOP,
     kChatList,
     WS_EX_CLIENTEDGE,
     {18, 128, 150, 234},
     {18, 154, 150, 142}},
    {L"Static", L"买家名（空着自动取名）：", kLabel, 0, 0, {18, 368, 150, 18}, {18, 302, 150, 18}},
    {L"Edit", L"", kEdit, kCustomerName, WS_EX_CLIENTEDGE, {18, 390, 150, 22}, {18, 322, 150, 22}},
    {L"Button", L"打开会话", kPush, kOpenChat, 0, {18, 418, 72, 26}, {18, 350, 72, 26}},
    {L"Button", L"关闭会话", kPush, kCloseChat, 0, {96, 418, 72, 26}, {96, 350, 72, 26}},
    {L"Edit",
     L"",
     kPane,
     kTranscript,
     WS_EX_CLIENTEDGE,
     {176, 128, 322, 316},
     {176, 154, 198, 222}},
    {L"Static",
     L"以买家身份输入消息，回车发送：",
     kLabel,
     0,
     0,
     {18, 454, 400, 18},
     {18, 384, 356, 18}},
    {L"Edit", L"", kEdit, kCustomerText, WS_EX_CLIENTEDGE, {18, 474, 300, 24}, {18, 404, 172, 24}},
    {L"Button", L"离线消息", kCheck, kOffline, 0, {326, 476, 82, 20}, {196, 406, 82, 20}},
    {L"Button", L"买家发送", kPush, kCustomerSend, 0, {412, 472, 86, 28}, {286, 402, 88, 28}},

    {L"Button", L"店主的手机", BS_GROUPBOX, 0, 0, {516, 106, 276, 436}, {8, 450, 376, 216}},
    {L"Edit", L"", kPane, kPhoneTexts, WS_EX_CLIENTEDGE, {526, 128, 256, 316}, {18, 472, 356, 102}},
    {L"Static",
     L"会话编号#回复内容，如 0#有货",
     kLabel,
     0,
     0,
     {526, 454, 256, 18},
     {18, 580, 356, 18}},
    {L"Edit", L"", kEdit, kPhoneReply, WS_EX_CLIENTEDGE, {526, 474, 256, 24}, {18, 600, 356, 24}},
    {L"Button", L"短信回复", kPush, kReplySms, 0, {526, 506, 124, 28}, {18, 630, 172, 28}},
    {L"Button", L"飞信回复", kPush, kReplyFetion, 0, {658, 506, 124, 28}, {202, 630, 172, 28}},
};

}  // namespace

// The span views the static array, so it stays valid for as long as the program runs.
std::span<const ControlSpec> controlSpecs() { return kSpecs; }

// Each size encloses its layout's outermost frames plus a margin: wide reaches x 792 (516+276) and
// y 542 (106+436), leaving 8 and 6; tall reaches x 384 (8+376) and y 666 (450+216), leaving 8 and
// 6.
SIZE clientSize(Layout layout) { return layout == Layout::Wide ? SIZE{800, 548} : SIZE{392, 672}; }

}  // namespace pelmo::sim::playable
