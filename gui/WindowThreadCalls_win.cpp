#include "gui/WindowThreadCalls.h"

#include <QWinEventNotifier>
#include <stdexcept>
#include <windows.h>

namespace kavro {

// An auto-reset event: the event loop's wait on it resets it, several wake-ups before one
// drain are one.
void WindowThreadCalls::startWaking() {
    const HANDLE event = ::CreateEventW(nullptr, FALSE, FALSE, nullptr);
    if (event == nullptr)
        throw std::runtime_error("cannot create the window thread's wake-up event");
    wake_ = reinterpret_cast<std::intptr_t>(event);
    auto* notifier = new QWinEventNotifier(event, this);
    connect(notifier, &QWinEventNotifier::activated, this, &WindowThreadCalls::woken);
    wakeNotifier_ = notifier;
}

void WindowThreadCalls::stopWaking() {
    delete wakeNotifier_;
    ::CloseHandle(reinterpret_cast<HANDLE>(wake_));
}

void WindowThreadCalls::wakeWindowThread() {
    ::SetEvent(reinterpret_cast<HANDLE>(wake_));
}

void WindowThreadCalls::woken() {
    drain();
}

} // namespace kavro
