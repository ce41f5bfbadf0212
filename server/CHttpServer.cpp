/*
 * Accepts TCP connections and runs each one as a session that reads a request, passes it to the
 * handler, writes the reply and reads again while keep-alive holds. A session is kept alive by the
 * shared pointers in its pending callbacks and is destroyed once the last of them is gone. Each
 * socket gets its own strand, and replies arriving from other threads are posted to it, so a
 * session's steps don't overlap although several threads run the io_context. Listen has to come
 * before Run: it queues the first accept, without which Run would find no work and return.
 */
#include "server/CHttpServer.h"

#include <boost/asio/post.hpp>
#include <boost/asio/strand.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <optional>

namespace beast = boost::beast;
namespace http = boost::beast::http;
namespace net = boost::asio;
using tcp = boost::asio::ip::tcp;

namespace
{
const char* const sReasonOf503 = "{\"error\":\"busy\",\"why\":\"too many connections\"}";

http::response<http::string_body> sMakeResponse(const SHttpResponse& answer, unsigned version, bool keepAlive)
{
    http::response<http::string_body> response{static_cast<http::status>(answer.mStatus), version};
    response.set(http::field::content_type, answer.mType);
    // What every answer carries: no sniffing, no framing, no referrer.
    response.set("X-Content-Type-Options", "nosniff");
    response.set("X-Frame-Options", "DENY");
    response.set("Referrer-Policy", "no-referrer");
    response.set("Cross-Origin-Opener-Policy", "same-origin");
    // set replaces a field of the same name, so a handler can override the defaults above.
    for (const auto& header : answer.mHeaders)
        response.set(header.first, header.second);
    response.body() = answer.mBody;
    response.keep_alive(keepAlive);
    // Derives Content-Length from the body, so it has to follow the body assignment.
    response.prepare_payload();
    return response;
}
} // namespace

class CHttpServer::CSession : public std::enable_shared_from_this<CSession>
{
public:
    CSession(tcp::socket socket, CHttpServer& server)
        : mStream(std::move(socket)), mServer(server), mConnections(server.mConnections)
    {
        ++*mConnections;
    }
    ~CSession() { --*mConnections; }

    void Start()
    {
        beast::error_code ignored;
        const tcp::endpoint peer = mStream.socket().remote_endpoint(ignored);
        // A peer that has already gone has no endpoint; its address is then the empty string.
        mAddress = ignored ? "" : peer.address().to_string();
        // The accept handler doesn't run on this socket's strand, so the first read is moved
        // there.
        net::dispatch(mStream.get_executor(), [self = shared_from_this()] { self->Read(); });
    }

    // Answers at once and closes: the server has no room for this connection.
    void Refuse()
    {
        SHttpResponse busy;
        busy.mStatus = 503;
        busy.mBody = sReasonOf503;
        busy.mHeaders.push_back({"Retry-After", "5"});
        // 11 is Beast's notation for HTTP/1.1; no request was read that could supply a version.
        Send(busy, 11, false);
    }

private:
    void Read()
    {
        // A parser handles a single message, so each request gets a new one. mBuffer stays, as it
        // may already hold the start of the next request.
        mParser.emplace();
        mParser->header_limit(static_cast<std::uint32_t>(mServer.mLimits.mMaxHeader));
        mParser->body_limit(mServer.mLimits.mMaxBody);
        // One deadline for the whole request: a slow header or a slow body runs out.
        mStream.expires_after(mServer.mLimits.mRequestTime);
        http::async_read(mStream, mBuffer, *mParser,
                         [self = shared_from_this()](beast::error_code error, std::size_t) { self->OnRead(error); });
    }

    void OnRead(beast::error_code error)
    {
        // The peer has left or the deadline has passed, so the connection closes without an
        // answer. Other errors get a status below and then close, since the rest of the stream
        // can't be parsed reliably.
        if (error == http::error::end_of_stream || error == beast::error::timeout ||
            error == net::error::operation_aborted || error == net::error::connection_reset)
            return Close();
        if (error)
        {
            SHttpResponse refusal;
            refusal.mStatus = error == http::error::body_limit ? 413 : error == http::error::header_limit ? 431 : 400;
            refusal.mBody = refusal.mStatus == 413 ? "{\"error\":\"too big\"}" : "{\"error\":\"bad request\"}";
            return Send(refusal, 11, false);
        }
        http::request<http::string_body> request = mParser->release();
        SHttpRequest in;
        in.mMethod = std::string(request.method_string());
        in.mTarget = std::string(request.target());
        in.mContentType = std::string(request[http::field::content_type]);
        in.mBody = std::move(request.body());
        in.mAddress = mAddress;
        const unsigned version = request.version();
        const bool keepAlive = request.keep_alive();
        mStream.expires_never(); // the answer may wait for a verifier, which keeps its own time
        auto self = shared_from_this();
        // The handler may reply from any thread, even before it returns; the post brings Send back
        // to the strand. The captured self keeps the session alive while the answer is pending.
        mServer.mHandler(std::move(in), [self, version, keepAlive](SHttpResponse answer) {
            net::post(self->mStream.get_executor(), [self, version, keepAlive, answer = std::move(answer)] {
                self->Send(answer, version, keepAlive);
            });
        });
    }

    void Send(const SHttpResponse& answer, unsigned version, bool keepAlive)
    {
        // async_write only refers to the message, so the member holds it until the write
        // completes; answer itself may be gone by then.
        mResponse = std::make_shared<http::response<http::string_body>>(sMakeResponse(answer, version, keepAlive));
        mStream.expires_after(mServer.mLimits.mWriteTime);
        http::async_write(mStream, *mResponse,
                          [self = shared_from_this(), keepAlive](beast::error_code error, std::size_t) {
                              if (error || !keepAlive)
                                  return self->Close();
                              // The next read starts only after the write has finished, so answers
                              // leave in request order and mResponse is never replaced during a
                              // write.
                              self->Read();
                          });
    }

    void Close()
    {
        beast::error_code ignored;
        mStream.socket().shutdown(tcp::socket::shutdown_send, ignored);
        mStream.close();
    }

    beast::tcp_stream mStream;
    CHttpServer& mServer;
    // Shared rather than reached through mServer: sessions still pending are destroyed along with
    // mIo, after the server's own mConnections member is gone, and their destructors still count
    // down.
    std::shared_ptr<std::atomic<std::size_t>> mConnections;
    beast::flat_buffer mBuffer;
    std::optional<http::request_parser<http::string_body>> mParser;
    std::shared_ptr<http::response<http::string_body>> mResponse;
    std::string mAddress;
};

CHttpServer::CHttpServer(SHttpLimits limits, THttpHandler handler)
    : mLimits(limits), mHandler(std::move(handler)), mIo(limits.mThreads), mAcceptor(mIo),
      mConnections(std::make_shared<std::atomic<std::size_t>>(0))
{
}

CHttpServer::~CHttpServer() = default;

std::uint16_t CHttpServer::Listen(const std::string& address, std::uint16_t port, std::string* why)
{
    beast::error_code error;
    const net::ip::address ip = net::ip::make_address(address, error);
    if (error)
    {
        *why = "not an address: " + address;
        return 0;
    }
    const tcp::endpoint endpoint(ip, port);
    // Each later step runs only if the one before succeeded, so error keeps the first failure for
    // the message.
    mAcceptor.open(endpoint.protocol(), error);
    if (!error)
        mAcceptor.set_option(net::socket_base::reuse_address(true), error);
    if (!error)
        mAcceptor.bind(endpoint, error);
    if (!error)
        mAcceptor.listen(net::socket_base::max_listen_connections, error);
    if (error)
    {
        *why = "cannot listen on " + address + ":" + std::to_string(port) + ": " + error.message();
        return 0;
    }
    Accept();
    // Asks the socket, because with port 0 the system picked the number.
    return mAcceptor.local_endpoint().port();
}

void CHttpServer::Accept()
{
    mAcceptor.async_accept(net::make_strand(mIo), [this](beast::error_code error, tcp::socket socket) {
        if (error == net::error::operation_aborted)
            return;
        if (!error)
        {
            // Read before the new session counts itself: with a limit of 256, the 256th connection
            // sees 255 and is served, the next sees 256 and is refused. Refused sessions count too
            // until they are destroyed.
            const bool full = *mConnections >= mLimits.mMaxConnections;
            auto session = std::make_shared<CSession>(std::move(socket), *this);
            if (full)
                session->Refuse();
            else
                session->Start();
        }
        // Queues the next accept even after a failed one; only the abort caused by closing the
        // acceptor ends the chain.
        Accept();
    });
}

void CHttpServer::Run()
{
    std::vector<std::thread> threads;
    // Starts at 1 because the calling thread serves as well: mThreads = 2 creates one extra
    // thread.
    for (int i = 1; i < mLimits.mThreads; ++i)
        threads.emplace_back([this] { mIo.run(); });
    mIo.run();
    for (std::thread& thread : threads)
        thread.join();
}

void CHttpServer::Stop()
{
    // Takes effect once a thread in Run picks it up. Stopping mIo makes every run() return without
    // waiting for open sessions, so answers still being sent may be cut short.
    net::post(mIo, [this] {
        beast::error_code ignored;
        mAcceptor.close(ignored);
        mIo.stop();
    });
}
