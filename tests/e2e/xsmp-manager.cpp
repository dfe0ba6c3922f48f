// A session manager of the X session management protocol (XSMP), just enough to
// ask one program what a desktop's session manager asks: a checkpoint (save,
// the session goes on) and a logout (save, then die). It listens on ICE's local
// transport, prints the value for SESSION_MANAGER on its first line, and then
// reads commands on standard input, one a line, answering each on a line:
//
//   wait-client      waits (at most 15 s) for a client to register: "registered"
//                    (after "closed", for the next client)
//   checkpoint       SaveYourself (both kinds of data, shutdown False), waits for
//                    SaveYourselfDone: "done success" or "done failure"
//   logout           the same with shutdown True, then Die: "done success" or
//                    "done failure"
//   wait-close       waits (at most 15 s) for the client to close: "closed"
//
// An answer that does not come in time is "timeout". Connections need no
// authentication (every host is accepted): the test's own X display and folder.

#include <X11/ICE/ICElib.h>
#include <X11/SM/SMlib.h>

#include <poll.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

namespace {

struct Client {
    SmsConn connection = nullptr;
    IceConn ice = nullptr;
    bool registered = false;
    bool saveDone = false;
    bool saveSucceeded = false;
    bool closed = false;
};

Client client;
std::vector<IceListenObj> listeners;

// What libSM hands to a callback is left to it (a few bytes for the test's run).
Status registerClient(SmsConn connection, SmPointer, char*)
{
    SmsRegisterClientReply(connection, SmsGenerateClientID(connection));
    client.registered = true;
    return 1;
}

void interactRequest(SmsConn connection, SmPointer, int)
{
    SmsInteract(connection);
}

void interactDone(SmsConn, SmPointer, Bool) {}

void saveYourselfRequest(SmsConn, SmPointer, int, Bool, int, Bool, Bool) {}

void saveYourselfPhase2Request(SmsConn connection, SmPointer)
{
    SmsSaveYourselfPhase2(connection);
}

void saveYourselfDone(SmsConn, SmPointer, Bool success)
{
    client.saveDone = true;
    client.saveSucceeded = success;
}

void closeConnection(SmsConn connection, SmPointer, int count, char** reasons)
{
    SmFreeReasons(count, reasons);
    IceConn ice = SmsGetIceConnection(connection);
    SmsCleanUp(connection);
    IceSetShutdownNegotiation(ice, False);
    IceCloseConnection(ice);
    client.closed = true;
    client.connection = nullptr;
    client.ice = nullptr;
}

void setProperties(SmsConn, SmPointer, int count, SmProp** properties)
{
    for (int i = 0; i < count; ++i)
        SmFreeProperty(properties[i]);
    std::free(properties);
}

void deleteProperties(SmsConn, SmPointer, int count, char** names)
{
    for (int i = 0; i < count; ++i)
        std::free(names[i]);
    std::free(names);
}

void getProperties(SmsConn connection, SmPointer)
{
    SmsReturnProperties(connection, 0, nullptr);
}

Status newClient(SmsConn connection, SmPointer, unsigned long* mask, SmsCallbacks* callbacks, char**)
{
    client = Client{};
    client.connection = connection;
    client.ice = SmsGetIceConnection(connection);
    *mask = SmsRegisterClientProcMask | SmsInteractRequestProcMask | SmsInteractDoneProcMask
            | SmsSaveYourselfRequestProcMask | SmsSaveYourselfP2RequestProcMask | SmsSaveYourselfDoneProcMask
            | SmsCloseConnectionProcMask | SmsSetPropertiesProcMask | SmsDeletePropertiesProcMask
            | SmsGetPropertiesProcMask;
    callbacks->register_client.callback = registerClient;
    callbacks->interact_request.callback = interactRequest;
    callbacks->interact_done.callback = interactDone;
    callbacks->save_yourself_request.callback = saveYourselfRequest;
    callbacks->save_yourself_phase2_request.callback = saveYourselfPhase2Request;
    callbacks->save_yourself_done.callback = saveYourselfDone;
    callbacks->close_connection.callback = closeConnection;
    callbacks->set_properties.callback = setProperties;
    callbacks->delete_properties.callback = deleteProperties;
    callbacks->get_properties.callback = getProperties;
    return 1;
}

Bool acceptEveryHost(char*)
{
    return True;
}

// Waits at most 100 ms for a connection or a message, and handles what came.
void serveOnce()
{
    std::vector<pollfd> fds;
    for (IceListenObj listener : listeners)
        fds.push_back({IceGetListenConnectionNumber(listener), POLLIN, 0});
    IceConn polled = client.ice;
    if (polled != nullptr)
        fds.push_back({IceConnectionNumber(polled), POLLIN, 0});
    if (::poll(fds.data(), fds.size(), 100) <= 0)
        return;
    for (std::size_t i = 0; i < listeners.size(); ++i) {
        if ((fds[i].revents & POLLIN) == 0)
            continue;
        IceAcceptStatus status;
        IceConn ice = IceAcceptConnection(listeners[i], &status);
        if (ice == nullptr)
            continue;
        // The connection and the protocol's setup take a few messages each.
        while (IceConnectionStatus(ice) == IceConnectPending)
            if (IceProcessMessages(ice, nullptr, nullptr) == IceProcessMessagesIOError)
                break;
        if (IceConnectionStatus(ice) != IceConnectAccepted)
            IceCloseConnection(ice);
        else if (client.ice == nullptr)
            client.ice = ice; // the SM protocol's setup follows on it
    }
    if (polled != nullptr && polled == client.ice && (fds.back().revents & (POLLIN | POLLHUP)) != 0) {
        IceConn ice = polled;
        if (IceProcessMessages(ice, nullptr, nullptr) == IceProcessMessagesIOError) {
            if (client.connection != nullptr)
                SmsCleanUp(client.connection);
            IceSetShutdownNegotiation(ice, False);
            IceCloseConnection(ice);
            client = Client{};
            client.closed = true;
        }
    }
}

template <class Done>
bool serveUntil(Done done)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        serveOnce();
    }
    return true;
}

std::string save(bool shutdown)
{
    if (client.connection == nullptr || !client.registered)
        return "no client";
    client.saveDone = false;
    SmsSaveYourself(client.connection, SmSaveBoth, shutdown ? True : False, SmInteractStyleAny, False);
    if (!serveUntil([] { return client.saveDone; }))
        return "timeout";
    const std::string answer = client.saveSucceeded ? "done success" : "done failure";
    if (shutdown)
        SmsDie(client.connection);
    return answer;
}

} // namespace

int main()
{
    char error[256] = "";
    if (!SmsInitialize("siloma-tests", "1", newClient, nullptr, acceptEveryHost, sizeof error, error)) {
        std::fprintf(stderr, "xsmp-manager: %s\n", error);
        return 1;
    }
    int count = 0;
    IceListenObj* objects = nullptr;
    if (!IceListenForConnections(&count, &objects, sizeof error, error)) {
        std::fprintf(stderr, "xsmp-manager: %s\n", error);
        return 1;
    }
    // The local transport only: the program runs on this machine.
    std::vector<IceListenObj> local;
    for (int i = 0; i < count; ++i) {
        IceSetHostBasedAuthProc(objects[i], acceptEveryHost);
        char* id = IceGetListenConnectionString(objects[i]);
        if (std::strncmp(id, "local/", 6) == 0)
            local.push_back(objects[i]);
        std::free(id);
    }
    if (local.empty()) {
        std::fprintf(stderr, "xsmp-manager: no local transport\n");
        return 1;
    }
    listeners = local;
    char* ids = IceComposeNetworkIdList(static_cast<int>(listeners.size()), listeners.data());
    std::cout << ids << std::endl;
    std::free(ids);

    for (std::string command; std::getline(std::cin, command);) {
        std::string answer;
        if (command == "wait-client" && client.closed)
            client = Client{}; // the next program's turn
        if (command == "wait-client")
            answer = serveUntil([] { return client.registered; }) ? "registered" : "timeout";
        else if (command == "checkpoint")
            answer = save(false);
        else if (command == "logout")
            answer = save(true);
        else if (command == "wait-close")
            answer = serveUntil([] { return client.closed; }) ? "closed" : "timeout";
        else
            answer = "unknown command " + command;
        std::cout << answer << std::endl;
    }
    IceFreeListenObjs(count, objects);
    return 0;
}
