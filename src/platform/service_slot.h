#pragma once
// The slot each platform service lives in: one implementation per process, installed by
// the GUI (its Qt forms) or by a test (a fake), else a fallback that does nothing or talks
// to the terminal. Whoever installs a service keeps ownership of it.

#include <atomic>

namespace zelmora::platform {

template <typename Service>
class ServiceSlot {
  public:
    constexpr explicit ServiceSlot(Service& fallback) : fallback_(fallback) {}
    ServiceSlot(const ServiceSlot&) = delete;
    ServiceSlot& operator=(const ServiceSlot&) = delete;

    // The installed service, else the fallback.
    Service& Current() const {
        Service* s = installed_.load(std::memory_order_acquire);
        return s ? *s : fallback_;
    }
    // nullptr puts the fallback back.
    void Set(Service* service) { installed_.store(service, std::memory_order_release); }
    Service* Installed() const { return installed_.load(std::memory_order_acquire); }

  private:
    Service& fallback_;
    std::atomic<Service*> installed_{nullptr};
};

// The slot of a service type; each service's .cpp defines its own.
template <typename Service>
ServiceSlot<Service>& SlotOf();

// Installs a service for the lifetime of the object and restores the previous one after.
template <typename Service>
class Scoped {
  public:
    explicit Scoped(Service& service) : previous_(SlotOf<Service>().Installed()) {
        SlotOf<Service>().Set(&service);
    }
    ~Scoped() { SlotOf<Service>().Set(previous_); }
    Scoped(const Scoped&) = delete;
    Scoped& operator=(const Scoped&) = delete;

  private:
    Service* previous_;
};

}  // namespace zelmora::platform
