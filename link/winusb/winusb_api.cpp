#include "link/winusb/winusb_api.h"

namespace dz {
namespace {

// cfgmgr32's notification calls, looked up at run time: the import
// library of the cross compiler does not declare them, and a system
// without them (older Windows, wine) still runs the program.
template <class Function>
Function FromCfgmgr32(const char* name) {
  static const HMODULE module = ::LoadLibraryW(L"cfgmgr32.dll");
  if (!module) return nullptr;
  return reinterpret_cast<Function>(reinterpret_cast<void*>(::GetProcAddress(module, name)));
}

}  // namespace

const WinUsbApi& SystemWinUsbApi() {
  static const WinUsbApi api = {
      ::SetupDiGetClassDevsW,
      ::SetupDiEnumDeviceInterfaces,
      ::SetupDiGetDeviceInterfaceDetailW,
      ::SetupDiDestroyDeviceInfoList,
      ::LocalAlloc,
      ::LocalFree,
      ::CreateFileW,
      ::CloseHandle,
      ::CreateEventW,
      ::WaitForSingleObject,
      ::WinUsb_Initialize,
      ::WinUsb_Free,
      ::WinUsb_QueryDeviceInformation,
      ::WinUsb_QueryInterfaceSettings,
      ::WinUsb_QueryPipe,
      ::WinUsb_SetPipePolicy,
      ::WinUsb_WritePipe,
      ::WinUsb_ReadPipe,
      ::WinUsb_GetOverlappedResult,
      ::WinUsb_AbortPipe,
      ::WinUsb_ResetPipe,
      ::GetLastError,
      FromCfgmgr32<decltype(WinUsbApi::CM_Register_Notification)>("CM_Register_Notification"),
      FromCfgmgr32<decltype(WinUsbApi::CM_Unregister_Notification)>("CM_Unregister_Notification"),
  };
  return api;
}

}  // namespace dz
