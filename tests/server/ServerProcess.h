/*
 * Runs a server binary as a child process and talks to it over plain blocking sockets, so a test
 * sees the bytes that cross the wire. CServerProcess::Start forks the server, reads its standard
 * output through a pipe and takes from it the port that the kernel picked. That port in mPort is
 * what the free functions need, so Start must have returned true before they are called. Http then
 * connects, sends one request, reads one answer and closes; Submit builds a form body and goes
 * through Http. Failures come back as values, -1, false or status 0, and the caller checks them.
 */
#pragma once

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

// A quorix-server started as its operator starts it, on a free port of
// localhost; ended with TERM (KILL if it lingers) when the test is done.
// Used by the tests and the benchmark alike (no test framework in here).
class CServerProcess
{
public:
    CServerProcess() = default;
    // A copy would hold the same process id, and both destructors would then signal and reap it.
    CServerProcess(const CServerProcess&) = delete;
    CServerProcess& operator=(const CServerProcess&) = delete;
    ~CServerProcess() { Stop(SIGTERM); }

    // Starts the server with the options given (besides --listen, --data and
    // --verifier) and waits, at most 30 s, for its "serving" line.
    bool Start(const std::vector<std::string>& options)
    {
        int out[2];
        if (pipe(out) != 0)
            return false;
        // Port 0 lets the kernel choose a free port, so several servers can run side by side; the
        // number is learnt from what the server prints.
        std::vector<std::string> args = {QUORIX_SERVER_BINARY, "--listen", "127.0.0.1:0", "--data", QUORIX_SOURCE_DIR,
                                         "--verifier", QUORIX_VERIFY_BINARY};
        args.insert(args.end(), options.begin(), options.end());
        // execv wants writable char pointers ended by a null. They point into the strings of args,
        // so args must not change from here on.
        std::vector<char*> argv;
        for (std::string& arg : args)
            argv.push_back(&arg[0]);
        argv.push_back(nullptr);
        mPid = fork();
        if (mPid == 0)
        {
            // The child's standard output becomes the pipe; its standard error stays that of the
            // test, where its messages can be read.
            dup2(out[1], 1);
            close(out[0]);
            close(out[1]);
            execv(argv[0], argv.data());
            // Reached when execv failed. _exit skips the exit handlers and stream buffers the
            // child inherited from the test program.
            _exit(127);
        }
        // While the parent held this end open, read would not report the end of the pipe after a
        // server that died at once.
        close(out[1]);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        std::string said;
        while (said.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline)
        {
            pollfd fd = {out[0], POLLIN, 0};
            // The short wait of 200 ms brings the loop back to its deadline even when the server
            // prints nothing.
            if (poll(&fd, 1, 200) <= 0)
                continue;
            char buffer[512];
            const ssize_t n = read(out[0], buffer, sizeof buffer);
            if (n <= 0)
                break;
            said.append(buffer, static_cast<std::size_t>(n));
        }
        close(out[0]);
        const std::string mark = "http://127.0.0.1:";
        const std::size_t at = said.find(mark);
        mSaid = said;
        // Without an address there is nothing to test, so the child is killed and reaped here, and
        // a failed Start leaves no process behind.
        if (at == std::string::npos)
        {
            Stop(SIGKILL);
            return false;
        }
        mPort = std::atoi(said.c_str() + at + mark.size());
        return mPort > 0;
    }

    // Ends the server by the signal and reaps it (KILL after 10 s of TERM).
    void Stop(int signal)
    {
        // Makes a second Stop, or one without a start, do nothing. It also keeps 0 and -1 from
        // kill, which takes them as whole groups of processes.
        if (mPid <= 0)
            return;
        kill(mPid, signal);
        int status = 0;
        // 1000 looks, 10 ms apart, make up the ten seconds; WNOHANG lets each look return at once
        // while the server still runs.
        for (int i = 0; i < 1000; ++i)
        {
            if (waitpid(mPid, &status, WNOHANG) == mPid)
            {
                mPid = 0;
                return;
            }
            usleep(10000);
        }
        kill(mPid, SIGKILL);
        // KILL cannot be caught or ignored, so this wait may block: it ends as soon as the kernel
        // has ended the process.
        waitpid(mPid, &status, 0);
        mPid = 0;
    }

    int mPort = 0;
    std::string mSaid; // what the server printed at start

private:
    pid_t mPid = 0;
};

struct SAnswer
{
    int mStatus = 0; // 0: the connection closed without an answer
    std::map<std::string, std::string> mHeaders; // names in lower case
    std::string mBody;
    // With exceptions turned off, a body that is not JSON gives a discarded value instead of
    // throwing.
    nlohmann::json Json() const { return nlohmann::json::parse(mBody, nullptr, false); }
};

// A connection to localhost:port, or -1.
inline int ConnectTo(int port)
{
    // SOCK_CLOEXEC keeps a server started later from inheriting this socket, which would hold the
    // connection open after the test closed it.
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
    {
        close(fd);
        return -1;
    }
    return fd;
}

inline bool SendAll(int fd, const std::string& bytes)
{
    std::size_t done = 0;
    while (done < bytes.size())
    {
        // send may take part of the bytes, so the loop goes on from done. MSG_NOSIGNAL turns a
        // connection the server has closed into an error, where SIGPIPE would end the test
        // program.
        const ssize_t n = send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Reads one answer (Content-Length framed) within seconds; status 0 when the
// server closed or said nothing.
inline SAnswer ReadAnswer(int fd, int seconds = 60)
{
    SAnswer answer;
    std::string got;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    std::size_t headEnd = std::string::npos;
    std::size_t length = 0;
    for (;;)
    {
        // The head is parsed once, in the pass where its blank line has arrived; until then
        // headEnd stays npos and the loop goes on receiving.
        if (headEnd == std::string::npos && (headEnd = got.find("\r\n\r\n")) != std::string::npos)
        {
            const std::string head = got.substr(0, headEnd);
            // The status follows the nine characters of "HTTP/1.1 ", so "HTTP/1.1 201 Created"
            // gives 201; a shorter first line gives 0.
            answer.mStatus = head.size() > 12 ? std::atoi(head.c_str() + 9) : 0;
            std::size_t line = head.find("\r\n");
            while (line != std::string::npos)
            {
                const std::size_t next = head.find("\r\n", line + 2);
                const std::string header = head.substr(line + 2, next == std::string::npos ? std::string::npos : next - line - 2);
                const std::size_t colon = header.find(':');
                std::string name = header.substr(0, colon);
                for (char& c : name)
                    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
                // Skips the colon and the one space after it. A header sent twice keeps its last
                // value.
                answer.mHeaders[name] = colon == std::string::npos ? "" : header.substr(colon + 2);
                line = next;
            }
            // Without this header operator[] makes an empty entry, which reads as length 0, and
            // the answer ends with its head.
            length = std::strtoul(answer.mHeaders["content-length"].c_str(), nullptr, 10);
        }
        if (headEnd != std::string::npos && got.size() >= headEnd + 4 + length)
        {
            answer.mBody = got.substr(headEnd + 4, length);
            return answer;
        }
        // Worked out anew in each pass, so an answer that trickles in cannot stretch the time
        // allowed.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd p = {fd, POLLIN, 0};
        // A fresh SAnswer drops what was parsed so far, so half an answer also counts as status 0.
        if (left.count() <= 0 || poll(&p, 1, static_cast<int>(left.count())) <= 0)
            return SAnswer();
        char buffer[65536];
        const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0)
            return SAnswer();
        got.append(buffer, static_cast<std::size_t>(n));
    }
}

// The connection string of the PostgreSQL cluster the environment names
// (PGHOST, PGPORT, PGUSER, PGPASSWORD, as pg_virtualenv sets them); empty
// without PGHOST.
inline std::string PostgresConnection()
{
    const char* host = std::getenv("PGHOST");
    if (host == nullptr)
        return "";
    std::string connection = std::string("host=") + host;
    // The first pair spells out its type for the list to be deduced from. Variables that are not
    // set are left out of the string.
    for (const auto& [variable, key] : {std::pair<const char*, const char*>{"PGPORT", "port"}, {"PGUSER", "user"},
                                        {"PGPASSWORD", "password"}})
    {
        if (const char* value = std::getenv(variable))
            connection += std::string(" ") + key + "=" + value;
    }
    return connection;
}

// One request on a connection of its own.
inline SAnswer Http(int port, const std::string& method, const std::string& target, const std::string& body = "",
                    const std::string& type = "", const std::string& extraHeaders = "")
{
    const int fd = ConnectTo(port);
    if (fd < 0)
        return SAnswer();
    std::string request = method + " " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n" + extraHeaders;
    if (!type.empty())
        request += "Content-Type: " + type + "\r\n";
    // A POST without a body still says length 0, as the requests for a token do.
    if (!body.empty() || method == "POST")
        request += "Content-Length: " + std::to_string(body.size()) + "\r\n";
    request += "\r\n" + body;
    SAnswer answer;
    if (SendAll(fd, request))
        answer = ReadAnswer(fd);
    close(fd);
    return answer;
}

// A multipart/form-data body of the fields given, each as (name, value, file name or "").
struct SFormField
{
    std::string mName;
    std::string mValue;
    std::string mFile;
};
inline const char* FormType()
{
    // A delimiter in the body is this boundary with two more dashes in front, so FormBody must
    // change along with it.
    return "multipart/form-data; boundary=----quorixTestBoundary7MA4YWxk";
}
inline std::string FormBody(const std::vector<SFormField>& fields)
{
    std::string body;
    for (const SFormField& field : fields)
    {
        body += "------quorixTestBoundary7MA4YWxk\r\nContent-Disposition: form-data; name=\"" + field.mName + "\"";
        if (!field.mFile.empty())
            body += "; filename=\"" + field.mFile + "\"\r\nContent-Type: application/octet-stream";
        body += "\r\n\r\n" + field.mValue + "\r\n";
    }
    // The two dashes at the end mark the last delimiter; an empty list of fields gives this one
    // alone.
    return body + "------quorixTestBoundary7MA4YWxk--\r\n";
}

// Submits a replay through the API.
inline SAnswer Submit(int port, const std::string& replay, const std::string& name, const std::string& token = "")
{
    std::vector<SFormField> fields = {{"replay", replay, "game.qrp"}, {"name", name, ""}};
    if (!token.empty())
        fields.push_back({"token", token, ""});
    return Http(port, "POST", "/api/submit", FormBody(fields), FormType());
}
