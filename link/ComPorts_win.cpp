#include "core/WindowsText.h"
#include "link/ComPorts.h"

#include <algorithm>
#include <windows.h>
// After windows.h, in this order: the device keys are defined here (initguid.h).
#include <setupapi.h>
// clang-format off
#include <devguid.h>
#include <initguid.h>
#include <devpkey.h>
// clang-format on

namespace kavro {

namespace {

std::optional<std::wstring> deviceProperty(HDEVINFO set, SP_DEVINFO_DATA& device,
                                           const DEVPROPKEY& key) {
    DEVPROPTYPE type = 0;
    wchar_t text[512] = {};
    if (!::SetupDiGetDevicePropertyW(set, &device, &key, &type, reinterpret_cast<BYTE*>(text),
                                     sizeof text - sizeof(wchar_t), nullptr, 0) ||
        type != DEVPROP_TYPE_STRING)
        return std::nullopt;
    return std::wstring(text);
}

// FTDI's driver names its ports "FTDIBUS\VID_0403+PID_6001+SERIALA\0000": the serial number
// with the channel's letter.
std::string serialFromInstance(const std::wstring& instance) {
    if (instance.rfind(L"FTDIBUS\\", 0) != 0)
        return {};
    const auto second = instance.find(L'+', instance.find(L'+') + 1);
    const auto slash = instance.find(L'\\', 8);
    if (second == std::wstring::npos || slash == std::wstring::npos || slash <= second + 2)
        return {};
    return utf8Text(instance.substr(second + 1, slash - second - 2));
}

struct DeviceKey {
    HKEY key;
    ~DeviceKey() {
        if (key != INVALID_HANDLE_VALUE)
            ::RegCloseKey(key);
    }
};

} // namespace

std::wstring comPortPath(const std::string& name) {
    const std::wstring wide = widePath(name);
    return wide.rfind(L"\\\\", 0) == 0 ? wide : L"\\\\.\\" + wide;
}

LinkError comPortError(unsigned long code, std::string port) {
    LinkError error;
    switch (code) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
        error.kind = LinkError::Kind::NotFound;
        break;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
        error.kind = LinkError::Kind::Busy;
        break;
    case ERROR_DEVICE_REMOVED:
    case ERROR_BAD_COMMAND:
    case ERROR_GEN_FAILURE:
    case ERROR_OPERATION_ABORTED:
    case ERROR_DEVICE_NOT_CONNECTED:
        error.kind = LinkError::Kind::Gone;
        break;
    default:
        error.kind = LinkError::Kind::Other;
        break;
    }
    error.device = std::move(port);
    error.detail = windowsErrorText(code);
    return error;
}

std::vector<ComPort> listComPorts() {
    std::vector<ComPort> ports;
    const HDEVINFO set =
        ::SetupDiGetClassDevsW(&GUID_DEVCLASS_PORTS, nullptr, nullptr, DIGCF_PRESENT);
    if (set == INVALID_HANDLE_VALUE)
        return ports;
    SP_DEVINFO_DATA device{};
    device.cbSize = sizeof device;
    for (DWORD i = 0; ::SetupDiEnumDeviceInfo(set, i, &device); ++i) {
        DeviceKey registry{
            ::SetupDiOpenDevRegKey(set, &device, DICS_FLAG_GLOBAL, 0, DIREG_DEV, KEY_READ)};
        if (registry.key == INVALID_HANDLE_VALUE)
            continue;
        wchar_t name[64] = {};
        DWORD size = sizeof name - sizeof(wchar_t);
        DWORD type = 0;
        if (::RegQueryValueExW(registry.key, L"PortName", nullptr, &type,
                               reinterpret_cast<BYTE*>(name), &size) != ERROR_SUCCESS ||
            type != REG_SZ || std::wstring_view(name).rfind(L"COM", 0) != 0)
            continue;
        ComPort port;
        port.name = utf8Text(name);
        port.description = utf8Text(
            deviceProperty(set, device, DEVPKEY_Device_BusReportedDeviceDesc).value_or(L""));
        wchar_t instance[512] = {};
        if (::SetupDiGetDeviceInstanceIdW(set, &device, instance, 511, nullptr))
            port.serial = serialFromInstance(instance);
        DWORD latency = 0;
        size = sizeof latency;
        if (::RegQueryValueExW(registry.key, L"LatencyTimer", nullptr, &type,
                               reinterpret_cast<BYTE*>(&latency), &size) == ERROR_SUCCESS &&
            type == REG_DWORD)
            port.latencyMs = unsigned(latency);
        ports.push_back(std::move(port));
    }
    ::SetupDiDestroyDeviceInfoList(set);
    std::sort(ports.begin(), ports.end(), [](const ComPort& a, const ComPort& b) {
        return a.name.size() != b.name.size() ? a.name.size() < b.name.size() : a.name < b.name;
    });
    return ports;
}

} // namespace kavro
