// A session manager for the desktop suite (tests only): it speaks the X session management
// protocol (XSMP) to the one program that registers with it, as a desktop's session manager does
// at a logout.
//
// It listens, and writes "listening <address>" on standard output: a program started with
// SESSION_MANAGER=<address> registers with it ("registered" is written once it has, and once the
// program has answered the first save every session manager asks of a new client). A line
// "logout" on standard input asks the program to save for the end of the session (a global save
// with shutdown, interaction allowed), as at a logout: "saved <1 or 0>" is written when the
// program says it is done, and the program is then told to die. A line "checkpoint" asks for a save
// of a session that goes on (a global save without shutdown, no interaction): "checkpoint saved
// <1 or 0>" is written when the program says it is done. "closed" is written when the
// program's connection has closed, and the session manager ends.
//
// "checkpoint die <ms>" and "logout die <ms>" ask the same, write "asked" once the request has
// gone out, and then the session manager dies <ms> milliseconds later (SIGKILL, as a crash ends
// it), doing nothing meanwhile: a session manager that goes while the program answers it.
#include <X11/ICE/ICElib.h>
#include <X11/SM/SMlib.h>

#include <poll.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

namespace {

SmsConn g_client = nullptr;
IceConn g_clientIce = nullptr;
bool g_registered = false;
bool g_logout = false;
bool g_checkpoint = false;

void Say(const std::string& line)
{
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

Bool AcceptAnyHost(char*) { return True; }

Status RegisterClient(SmsConn conn, SmPointer, char* previousId)
{
    std::free(previousId);
    char* id = SmsGenerateClientID(conn);
    SmsRegisterClientReply(conn, id);
    std::free(id);
    // The first save of a new client, which the protocol asks for: a local one, no shutdown.
    SmsSaveYourself(conn, SmSaveLocal, False, SmInteractStyleNone, False);
    return 1;
}

void InteractRequest(SmsConn conn, SmPointer, int) { SmsInteract(conn); }
void InteractDone(SmsConn, SmPointer, Bool) {}
void SaveYourselfRequest(SmsConn, SmPointer, int, Bool, int, Bool, Bool) {}
void SaveYourselfPhase2Request(SmsConn conn, SmPointer) { SmsSaveYourselfPhase2(conn); }

void SaveYourselfDone(SmsConn conn, SmPointer, Bool success)
{
    if (g_checkpoint) {
        g_checkpoint = false;
        Say(std::string("checkpoint saved ") + (success ? "1" : "0"));
        return;
    }
    if (!g_logout) {
        if (!g_registered) {
            g_registered = true;
            Say("registered");
        }
        return;
    }
    Say(std::string("saved ") + (success ? "1" : "0"));
    SmsDie(conn);
}

void Closed()
{
    if (g_clientIce) {
        IceSetShutdownNegotiation(g_clientIce, False);
        IceCloseConnection(g_clientIce);
    }
    Say("closed");
    std::exit(0);
}

// Dies `ms` milliseconds from now, doing nothing meanwhile.
[[noreturn]] void DieAfter(long ms)
{
    const timespec wait{ms / 1000, (ms % 1000) * 1000000L};
    ::nanosleep(&wait, nullptr);
    std::raise(SIGKILL);
    std::abort();
}

// One line of the case: "logout" or "checkpoint", either followed by "die <ms>".
void Order(const std::string& line)
{
    if (!g_client || g_logout)
        return;
    const bool logout = line.rfind("logout", 0) == 0;
    if (!logout && line.rfind("checkpoint", 0) != 0)
        return;
    if (logout) {
        g_logout = true;
        SmsSaveYourself(g_client, SmSaveBoth, True, SmInteractStyleAny, False);
    } else {
        g_checkpoint = true;
        SmsSaveYourself(g_client, SmSaveBoth, False, SmInteractStyleNone, False);
    }
    const size_t die = line.find(" die ");
    if (die == std::string::npos)
        return;
    IceFlush(g_clientIce);
    Say("asked");
    DieAfter(std::strtol(line.c_str() + die + 5, nullptr, 10));
}

void CloseConnection(SmsConn conn, SmPointer, int count, char** reasons)
{
    SmFreeReasons(count, reasons);
    SmsCleanUp(conn);
    g_client = nullptr;
    Closed();
}

void SetProperties(SmsConn, SmPointer, int count, SmProp** properties)
{
    for (int i = 0; i < count; ++i)
        SmFreeProperty(properties[i]);
    std::free(properties);
}

void DeleteProperties(SmsConn, SmPointer, int count, char** names)
{
    for (int i = 0; i < count; ++i)
        std::free(names[i]);
    std::free(names);
}

void GetProperties(SmsConn conn, SmPointer) { SmsReturnProperties(conn, 0, nullptr); }

Status NewClient(SmsConn conn, SmPointer, unsigned long* mask, SmsCallbacks* callbacks, char**)
{
    g_client = conn;
    *mask = SmsRegisterClientProcMask | SmsInteractRequestProcMask | SmsInteractDoneProcMask |
            SmsSaveYourselfRequestProcMask | SmsSaveYourselfP2RequestProcMask | SmsSaveYourselfDoneProcMask |
            SmsCloseConnectionProcMask | SmsSetPropertiesProcMask | SmsDeletePropertiesProcMask |
            SmsGetPropertiesProcMask;
    callbacks->register_client.callback = RegisterClient;
    callbacks->interact_request.callback = InteractRequest;
    callbacks->interact_done.callback = InteractDone;
    callbacks->save_yourself_request.callback = SaveYourselfRequest;
    callbacks->save_yourself_phase2_request.callback = SaveYourselfPhase2Request;
    callbacks->save_yourself_done.callback = SaveYourselfDone;
    callbacks->close_connection.callback = CloseConnection;
    callbacks->set_properties.callback = SetProperties;
    callbacks->delete_properties.callback = DeleteProperties;
    callbacks->get_properties.callback = GetProperties;
    return 1;
}

}  // namespace

int main()
{
    char error[256] = {};
    if (!SmsInitialize(const_cast<char*>("zolve-desktop"), const_cast<char*>("1"), NewClient, nullptr, AcceptAnyHost,
                       sizeof error, error)) {
        std::fprintf(stderr, "SmsInitialize: %s\n", error);
        return 1;
    }
    int count = 0;
    IceListenObj* listeners = nullptr;
    if (!IceListenForConnections(&count, &listeners, sizeof error, error) || count == 0) {
        std::fprintf(stderr, "IceListenForConnections: %s\n", error);
        return 1;
    }
    for (int i = 0; i < count; ++i)
        IceSetHostBasedAuthProc(listeners[i], AcceptAnyHost);
    char* address = IceComposeNetworkIdList(count, listeners);
    Say(std::string("listening ") + address);
    std::free(address);

    std::string input;
    for (;;) {
        std::vector<pollfd> fds;
        fds.push_back({STDIN_FILENO, POLLIN, 0});
        for (int i = 0; i < count; ++i)
            fds.push_back({IceGetListenConnectionNumber(listeners[i]), POLLIN, 0});
        if (g_clientIce)
            fds.push_back({IceConnectionNumber(g_clientIce), POLLIN, 0});
        if (::poll(fds.data(), fds.size(), -1) < 0)
            continue;
        if (fds[0].revents & (POLLIN | POLLHUP)) {
            char buffer[64];
            const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
            if (n <= 0)
                return 0;  // the case has gone
            input.append(buffer, size_t(n));
            for (size_t end; (end = input.find('\n')) != std::string::npos;) {
                const std::string line = input.substr(0, end);
                input.erase(0, end + 1);
                Order(line);
            }
        }
        for (int i = 0; i < count; ++i) {
            if (!(fds[size_t(1 + i)].revents & POLLIN) || g_clientIce)
                continue;
            IceAcceptStatus status;
            g_clientIce = IceAcceptConnection(listeners[i], &status);
        }
        if (g_clientIce && fds.size() > size_t(1 + count) && (fds.back().revents & (POLLIN | POLLHUP))) {
            const IceProcessMessagesStatus status = IceProcessMessages(g_clientIce, nullptr, nullptr);
            if (status != IceProcessMessagesSuccess)
                Closed();
        }
    }
}
