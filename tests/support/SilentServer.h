#pragma once
// A server for tests of a distant or hung ERP: a port on this machine that
// accepts connections and never says a word, or that answers the client's
// first packet with the start of a reply and then stalls.
#include <atomic>
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

class SilentServer {
public:
    enum class Mode { NeverAnswers, AnswersOnceAndStalls };
    explicit SilentServer(Mode mode = Mode::NeverAnswers)
    {
        m_socket = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (m_socket >= 0 && ::bind(m_socket, reinterpret_cast<sockaddr*>(&address), length) == 0
            && ::listen(m_socket, 4) == 0
            && ::getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &length) == 0)
            m_port = ntohs(address.sin_port);
        if (mode == Mode::AnswersOnceAndStalls && m_port != 0)
            m_answering = std::thread([this] { answerOnce(); });
    }
    ~SilentServer()
    {
        if (m_socket >= 0)
            ::shutdown(m_socket, SHUT_RDWR);
        if (m_answering.joinable())
            m_answering.join();
        if (m_client >= 0)
            ::close(m_client);
        if (m_socket >= 0)
            ::close(m_socket);
    }
    SilentServer(const SilentServer&) = delete;
    SilentServer& operator=(const SilentServer&) = delete;

    int port() const { return m_port; }
    bool answered() const { return m_answered; }

private:
    void answerOnce()
    {
        m_client = ::accept(m_socket, nullptr, nullptr);
        if (m_client < 0)
            return;
        char packet[4096];
        if (::recv(m_client, packet, sizeof packet, 0) <= 0)
            return;
        // A reply packet's header announcing 64 bytes, and 8 of them.
        const unsigned char start[] = {0x04, 0x01, 0x00, 0x40, 0x00, 0x00, 0x01, 0x00,
                                       0x00, 0x00, 0x10, 0x00, 0x06, 0x01, 0x00, 0x16};
        m_answered = ::send(m_client, start, sizeof start, 0) == ssize_t(sizeof start);
    }

    int m_socket = -1;
    int m_client = -1;
    int m_port = 0;
    std::atomic<bool> m_answered{false};
    std::thread m_answering;
};
