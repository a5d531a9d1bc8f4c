/*
 * Settles the character encoding and the display before the game's application object exists, and
 * turns Qt's abort on a failed platform into one line and a plain exit. The display is judged in
 * steps: the variables are looked at first, then the platform names become targets, then targets
 * are probed with real connections that are closed at once. Doubt is left to Qt; a list is
 * hopeless only if each target in it is closed. CPlatformStart and the message handler share
 * file-level state, so only one such object may be alive at a time.
 */
#include "app/StartUp.h"

#include <QCoreApplication>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <xcb/xcb.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <utility>

#include <langinfo.h>
#include <strings.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// An empty variable counts as unset. The pointer leads into the environment, so copy the value
// before changing that variable.
const char* Env(const char* name)
{
    const char* value = std::getenv(name);
    return value && *value ? value : nullptr;
}

std::string Line(const QString& text) { return "brinefall: " + text.toStdString() + '\n'; }

// Asks the locale in force, not the environment, so setlocale has to run first.
bool HasUtf8Characters()
{
    const char* codeset = nl_langinfo(CODESET);
    return codeset && (strcasecmp(codeset, "UTF-8") == 0 || strcasecmp(codeset, "utf8") == 0);
}

// The categories besides LC_CTYPE, as the environment names them.
const char* const s_otherCategories[] = {
    "LC_NUMERIC", "LC_TIME",  "LC_COLLATE", "LC_MONETARY",    "LC_MESSAGES",      "LC_PAPER",
    "LC_NAME",    "LC_ADDRESS", "LC_TELEPHONE", "LC_MEASUREMENT", "LC_IDENTIFICATION",
};

// Cuts off the options: "vnc:size=800x600" gives "vnc". Without a colon, find returns npos and the
// whole name stays.
std::string BaseName(const std::string& platform) { return platform.substr(0, platform.find(':')); }
bool IsX11(const std::string& platform) { return BaseName(platform) == "xcb"; }
// Matches the start only, so that names such as "wayland-egl" count too.
bool IsWayland(const std::string& platform) { return BaseName(platform).rfind("wayland", 0) == 0; }

// NoneCanOpen treats Unknown like Open: only Closed can keep the game from starting.
enum class EReach { Open, Closed, Unknown };

EReach ReachX11(const std::string& display)
{
    if (display.empty()) {
        return EReach::Closed;
    }
    // xcb_connect returns an object even when it fails, so the error is asked for separately and
    // the object is released either way.
    xcb_connection_t* connection = xcb_connect(display.c_str(), nullptr);
    const bool bOpen = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);
    return bOpen ? EReach::Open : EReach::Closed;
}

// The socket the Wayland client library would connect to, as it finds it.
EReach ReachWayland(const std::string& display)
{
    if (Env("WAYLAND_SOCKET")) {
        return EReach::Unknown;  // a connection handed down by the parent
    }
    if (display.empty()) {
        return EReach::Closed;
    }
    std::string path = display;
    // A relative name lies in the runtime directory: "wayland-0" under /run/user/1000 becomes
    // /run/user/1000/wayland-0. An absolute path is used as it is.
    if (display[0] != '/') {
        const char* runtimeDir = Env("XDG_RUNTIME_DIR");
        if (!runtimeDir) {
            return EReach::Closed;
        }
        path = std::string(runtimeDir) + '/' + display;
    }
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The terminating zero must fit as well, as the copy below takes size() + 1 bytes.
    if (path.size() >= sizeof address.sun_path) {
        return EReach::Closed;
    }
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // Failing to make a socket says nothing about the compositor.
    if (fd < 0) {
        return EReach::Unknown;
    }
    // A socket file can outlive its compositor, so only a connection that is accepted proves one
    // is there.
    const bool bOpen =
        connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    close(fd);
    return bOpen ? EReach::Open : EReach::Closed;
}

EReach Reach(const CDisplayTarget& target)
{
    if (IsX11(target.strPlatform)) {
        return ReachX11(target.strDisplay);
    }
    if (IsWayland(target.strPlatform)) {
        return ReachWayland(target.strDisplay);
    }
    return EReach::Unknown;
}

// Qt's messages while the platform starts, to be let out once it has.
struct CHeldMessage {
    QtMsgType type;
    // Copies, because the log context holds bare pointers that need not outlive the handler's
    // call.
    std::string strCategory;
    std::string strFile;
    std::string strFunction;
    int nLine;
    QString strText;
};

// Guards s_held: Qt may call the handler from several threads.
std::mutex s_heldMutex;
std::vector<CHeldMessage> s_held;
std::string s_failureLine;
// Set while the watch runs; Started() clears it, so a second call does nothing.
QtMessageHandler s_previousHandler = nullptr;

void HoldMessage(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (type == QtFatalMsg) {
        // Qt found no platform that starts and would abort, with a core dump and the advice
        // to reinstall: one line and a plain exit instead. The application object is half
        // made, so nothing is torn down.
        std::fwrite(s_failureLine.data(), 1, s_failureLine.size(), stderr);
        // _exit does not flush stdio, so the line has to be pushed out first.
        std::fflush(stderr);
        _exit(1);
    }
    std::lock_guard<std::mutex> lock(s_heldMutex);
    // A std::string cannot be built from null, so missing names are held as empty; Started() turns
    // file and function back into null.
    s_held.push_back({type, context.category ? context.category : "",
                      context.file ? context.file : "", context.function ? context.function : "",
                      context.line, text});
}

}  // namespace

void UseUtf8Locale()
{
    // Read as the application object will read it.
    if (!std::setlocale(LC_ALL, "")) {
        // A locale that is not installed: the C library stays in "C" whatever LC_CTYPE says.
        // Qt switches the characters itself then, and says why.
        return;
    }
    if (HasUtf8Characters()) {
        return;
    }
    // Systems spell this locale differently; the first name that setlocale accepts is taken. With
    // neither, the environment stays untouched.
    const char* utf8 = nullptr;
    for (const char* name : {"C.UTF-8", "C.utf8"}) {
        if (std::setlocale(LC_CTYPE, name)) {
            utf8 = name;
            break;
        }
    }
    if (!utf8) {
        return;
    }
    // LC_ALL outranks LC_CTYPE, so its value goes to the other categories one by one.
    if (const char* all = Env("LC_ALL")) {
        // Copied first, since setenv may move what the pointer leads to. Existing values are
        // overwritten because LC_ALL outranked them: LC_ALL=de_DE ends as LC_TIME=de_DE and so on,
        // beside a UTF-8 LC_CTYPE.
        const std::string value = all;
        for (const char* category : s_otherCategories) {
            setenv(category, value.c_str(), 1);
        }
        unsetenv("LC_ALL");
    }
    setenv("LC_CTYPE", utf8, 1);
    std::setlocale(LC_ALL, "");
}

// Looks at variables only and connects nowhere. The text is translated at each call, so it is in
// the player's language only once the translators are installed; whether it is empty does not
// depend on them.
std::string MissingDisplay(const std::string& platformArgument)
{
    const char* platform = platformArgument.empty() ? Env("QT_QPA_PLATFORM")
                                                    : platformArgument.c_str();
    const bool bX11 = Env("DISPLAY") != nullptr;
    const bool bWayland = Env("WAYLAND_DISPLAY") != nullptr;
    if (!platform) {
        return bX11 || bWayland
                   ? std::string()
                   : Line(QCoreApplication::translate(
                         "StartUp", "需要图形桌面会话（X11 或 Wayland），但 DISPLAY 和 "
                                    "WAYLAND_DISPLAY 都没有设置。"));
    }
    if (std::strncmp(platform, "xcb", 3) == 0) {
        return bX11 ? std::string()
                    : Line(QCoreApplication::translate(
                          "StartUp", "需要图形桌面会话（X11 或 Wayland），但 DISPLAY 没有设置。"));
    }
    if (std::strncmp(platform, "wayland", 7) == 0) {
        return bWayland ? std::string()
                        : Line(QCoreApplication::translate(
                              "StartUp",
                              "需要图形桌面会话（X11 或 Wayland），但 WAYLAND_DISPLAY 没有设置。"));
    }
    return std::string();
}

std::vector<CDisplayTarget> DisplayTargets(const std::string& platform, const std::string& display)
{
    std::string names = platform;
    if (names.empty() && Env("QT_QPA_PLATFORM")) {
        names = Env("QT_QPA_PLATFORM");
    }
    if (names.empty()) {
        // Qt's own choice: Wayland first in a Wayland session, then X11.
        const char* session = Env("XDG_SESSION_TYPE");
        if (Env("WAYLAND_DISPLAY") || (session && std::strcmp(session, "wayland") == 0)) {
            names = "wayland;";
        }
        // Gives "wayland;xcb" in a Wayland session and "xcb" elsewhere.
        names += "xcb";
    }
    std::vector<CDisplayTarget> targets;
    for (const QString& name :
         QString::fromStdString(names).split(u';', Qt::SkipEmptyParts)) {
        CDisplayTarget target{name.toStdString(), std::string()};
        if (IsX11(target.strPlatform)) {
            const char* x11 = Env("DISPLAY");
            // The -display argument counts for X11 targets only, and wins over DISPLAY.
            target.strDisplay = !display.empty() ? display : x11 ? x11 : "";
        } else if (IsWayland(target.strPlatform)) {
            const char* wayland = Env("WAYLAND_DISPLAY");
            // The Wayland client library falls back to this name too.
            target.strDisplay = wayland ? wayland : "wayland-0";
        }
        targets.push_back(std::move(target));
    }
    return targets;
}

bool NoneCanOpen(const std::vector<CDisplayTarget>& targets)
{
    // An empty list proves nothing, yet the loop below would let it pass as hopeless.
    if (targets.empty()) {
        return false;
    }
    for (const CDisplayTarget& target : targets) {
        // The first target that may work ends the search, so later ones are not probed.
        if (Reach(target) != EReach::Closed) {
            return false;
        }
    }
    return true;
}

std::string CannotOpenLine(const std::vector<CDisplayTarget>& targets)
{
    QStringList tried;
    for (const CDisplayTarget& target : targets) {
        const QString platform = QString::fromStdString(target.strPlatform);
        if (!target.strDisplay.empty()) {
            // Both values go into one arg() call, so a "%1" within the first is not taken for a
            // placeholder.
            tried << QStringLiteral("%1 \"%2\"")
                         .arg(platform, QString::fromStdString(target.strDisplay));
        } else if (IsX11(target.strPlatform)) {
            tried << QCoreApplication::translate("StartUp", "%1（没有设置 DISPLAY）").arg(platform);
        } else {
            tried << platform;
        }
    }
    return Line(QCoreApplication::translate("StartUp", "无法打开显示：%1")
                    .arg(tried.join(QCoreApplication::translate("StartUp", "、"))));
}

CPlatformStart::CPlatformStart(std::string failureLine)
{
    // Stored before the handler is installed, as a fatal message may arrive from then on.
    s_failureLine = std::move(failureLine);
    s_previousHandler = qInstallMessageHandler(HoldMessage);
}

// Puts the previous handler back on an early exit too; after an explicit Started() this does
// nothing.
CPlatformStart::~CPlatformStart() { Started(); }

void CPlatformStart::Started()
{
    if (!s_previousHandler) {
        return;
    }
    const QtMessageHandler previous = std::exchange(s_previousHandler, nullptr);
    // Restored before the held messages go out, so that new ones are no longer added to the list.
    qInstallMessageHandler(previous);
    std::vector<CHeldMessage> held;
    {
        std::lock_guard<std::mutex> lock(s_heldMutex);
        // Only the swap needs the lock; delivery runs without it, so a slow handler blocks no
        // thread still in HoldMessage.
        held.swap(s_held);
    }
    for (const CHeldMessage& message : held) {
        const char* file = message.strFile.empty() ? nullptr : message.strFile.c_str();
        const char* function = message.strFunction.empty() ? nullptr : message.strFunction.c_str();
        // The context only borrows these strings; message owns them until the call below is over.
        const QMessageLogContext context(file, message.nLine, function,
                                         message.strCategory.c_str());
        previous(message.type, context, message.strText);
    }
}
