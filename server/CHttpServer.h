#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>

// One request as it arrived, whole.
struct SHttpRequest
{
    std::string mMethod;
    std::string mTarget;      // path and query, as sent
    std::string mContentType;
    std::string mBody;
    std::string mAddress;     // the peer's address
};

struct SHttpResponse
{
    int mStatus = 200;
    std::string mType = "application/json";
    std::string mBody;
    std::vector<std::pair<std::string, std::string>> mHeaders;
};

using THttpReply = std::function<void(SHttpResponse)>;
// Answers a request through reply, at once or later, from any thread; once.
using THttpHandler = std::function<void(SHttpRequest, THttpReply)>;

struct SHttpLimits
{
    std::size_t mMaxHeader = 8 * 1024;
    std::size_t mMaxBody = 300 * 1024;          // a replay of 256 kB and its form around it
    std::chrono::seconds mRequestTime{10};      // to receive one whole request, idle time before it included
    std::chrono::seconds mWriteTime{30};        // to send one answer
    std::size_t mMaxConnections = 256;          // more are answered 503 and closed
    int mThreads = 2;                           // threads running the connections
};

// An HTTP/1.1 server on Boost.Beast: every connection bounded in its header,
// its body and the time it may take to send a request; a bound on the connections.
class CHttpServer
{
public:
    CHttpServer(SHttpLimits limits, THttpHandler handler);
    ~CHttpServer();
    CHttpServer(const CHttpServer&) = delete;
    CHttpServer& operator=(const CHttpServer&) = delete;

    // Listens on address:port (port 0 takes a free one); returns the port, 0 on failure with *why.
    std::uint16_t Listen(const std::string& address, std::uint16_t port, std::string* why);
    // Serves on the limits' threads until Stop.
    void Run();
    void Stop();

private:
    class CSession;
    void Accept();

    SHttpLimits mLimits;
    THttpHandler mHandler;
    boost::asio::io_context mIo;
    boost::asio::ip::tcp::acceptor mAcceptor;
    std::shared_ptr<std::atomic<std::size_t>> mConnections;
};
