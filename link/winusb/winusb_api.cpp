#include "link/winusb/winusb_api.h"

namespace dz {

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
  };
  return api;
}

}  // namespace dz
