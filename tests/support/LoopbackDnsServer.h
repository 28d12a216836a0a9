// A DNS server of a few records on 127.0.0.1:53, for a test that runs in a
// network namespace with /etc/resolv.conf pointing there: A records and SRV
// records for the names added, no records for "localhost" and for a known
// name asked for another type, no such name otherwise. One question per
// query, answered over UDP.
#pragma once

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

namespace testsupport {

class LoopbackDnsServer {
  public:
    LoopbackDnsServer();
    ~LoopbackDnsServer();
    LoopbackDnsServer(const LoopbackDnsServer &) = delete;
    LoopbackDnsServer &operator=(const LoopbackDnsServer &) = delete;

    // False when port 53 could not be bound (not in a namespace of our own).
    bool Ok() const { return ok_; }
    void AddA(const std::string &name, const std::string &ipv4);
    void AddSrv(const std::string &name, const std::string &target, int port);

  private:
    void Serve();

    int fd_ = -1;
    bool ok_ = false;
    std::mutex mutex_;
    std::map<std::string, uint32_t> a_;                      // name -> address, host order
    std::map<std::string, std::pair<std::string, int>> srv_; // name -> target, port
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

} // namespace testsupport
