// What the device tests share: a core application for the whole run, waiting on the event loop
// for a condition, devices for the simulated bus, and readable QString failures.
#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QString>

#include <atomic>
#include <functional>
#include <thread>
#include <ostream>

#include "event_wait.h"
#include "scoped_thread.h"
#include "usb_sim.h"

inline void PrintTo(const QString& sText, std::ostream* pStream) {
    *pStream << '"' << sText.toStdString() << '"';
}

namespace device_test {

// testing::AddGlobalTestEnvironment(new device_test::CoreApp)
class CoreApp : public testing::Environment {
public:
    void SetUp() override {
        static int argc = 1;
        static char name[] = "device_test";
        static char* argv[] = {name, nullptr};
        m_pApp = new QCoreApplication(argc, argv);
    }
    void TearDown() override { delete m_pApp; }

private:
    QCoreApplication* m_pApp = nullptr;
};

// The thermal module's descriptors under other ids.
inline usbsim_device_config deviceConfig(quint16 nVendorId, quint16 nProductId) {
    usbsim_device_config config;
    usbsim_device_config_default(&config);
    config.vid = nVendorId;
    config.pid = nProductId;
    return config;
}

// A thread that plugs and unplugs thermal modules on the simulated bus until it goes.
class PlugStorm {
public:
    PlugStorm()
        : m_thread([this] {
              const usbsim_device_config module = deviceConfig(0x3474, 0x4321);
              while (m_bRunning) {
                  const int nDevice = usbsim_device_add(&module);
                  std::this_thread::yield();
                  usbsim_device_remove(nDevice);
              }
          }) {
        m_thread.setUnblock([this] { m_bRunning = false; });
    }
    PlugStorm(const PlugStorm&) = delete;
    PlugStorm& operator=(const PlugStorm&) = delete;

private:
    std::atomic<bool> m_bRunning{true};
    test_support::ScopedThread m_thread;  // last: joined before the flag it reads goes
};

}  // namespace device_test
