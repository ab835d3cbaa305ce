// The Win32 calls of the WinUSB backend, as a table of functions.
//
// WinUsbHost makes every SetupAPI, WinUSB, file, event and local-memory
// call through this table, so a test can put a scripted stand-in under the
// real backend. SystemWinUsbApi() is the platform's own functions.
#pragma once

#include <windows.h>
// After windows.h:
#include <cfgmgr32.h>
#include <setupapi.h>
#include <winusb.h>

namespace dz {

struct WinUsbApi {
  // SetupAPI: the present device interfaces of a class.
  HDEVINFO(WINAPI* SetupDiGetClassDevsW)(const GUID* classGuid, PCWSTR enumerator, HWND parent, DWORD flags);
  BOOL(WINAPI* SetupDiEnumDeviceInterfaces)(HDEVINFO set, PSP_DEVINFO_DATA device, const GUID* classGuid,
                                            DWORD memberIndex, PSP_DEVICE_INTERFACE_DATA data);
  BOOL(WINAPI* SetupDiGetDeviceInterfaceDetailW)(HDEVINFO set, PSP_DEVICE_INTERFACE_DATA data,
                                                 PSP_DEVICE_INTERFACE_DETAIL_DATA_W detail, DWORD detailSize,
                                                 PDWORD requiredSize, PSP_DEVINFO_DATA device);
  BOOL(WINAPI* SetupDiDestroyDeviceInfoList)(HDEVINFO set);

  // Local memory, for the interface's detail block.
  HLOCAL(WINAPI* LocalAlloc)(UINT flags, SIZE_T bytes);
  HLOCAL(WINAPI* LocalFree)(HLOCAL block);

  // The device file.
  HANDLE(WINAPI* CreateFileW)(LPCWSTR path, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security,
                              DWORD disposition, DWORD flags, HANDLE templateFile);
  BOOL(WINAPI* CloseHandle)(HANDLE handle);

  // The event of an overlapped read, and the wait on it.
  HANDLE(WINAPI* CreateEventW)(LPSECURITY_ATTRIBUTES security, BOOL manualReset, BOOL initialState, LPCWSTR name);
  DWORD(WINAPI* WaitForSingleObject)(HANDLE handle, DWORD milliseconds);

  // WinUSB.
  BOOL(WINAPI* WinUsb_Initialize)(HANDLE deviceFile, PWINUSB_INTERFACE_HANDLE usb);
  BOOL(WINAPI* WinUsb_Free)(WINUSB_INTERFACE_HANDLE usb);
  BOOL(WINAPI* WinUsb_QueryDeviceInformation)(WINUSB_INTERFACE_HANDLE usb, ULONG type, PULONG length, PVOID buffer);
  BOOL(WINAPI* WinUsb_QueryInterfaceSettings)(WINUSB_INTERFACE_HANDLE usb, UCHAR alternateSetting,
                                              PUSB_INTERFACE_DESCRIPTOR descriptor);
  BOOL(WINAPI* WinUsb_QueryPipe)(WINUSB_INTERFACE_HANDLE usb, UCHAR alternateSetting, UCHAR pipeIndex,
                                 PWINUSB_PIPE_INFORMATION pipe);
  BOOL(WINAPI* WinUsb_SetPipePolicy)(WINUSB_INTERFACE_HANDLE usb, UCHAR pipeId, ULONG policy, ULONG length,
                                     PVOID value);
  BOOL(WINAPI* WinUsb_WritePipe)(WINUSB_INTERFACE_HANDLE usb, UCHAR pipeId, PUCHAR buffer, ULONG length,
                                 PULONG transferred, LPOVERLAPPED overlapped);
  BOOL(WINAPI* WinUsb_ReadPipe)(WINUSB_INTERFACE_HANDLE usb, UCHAR pipeId, PUCHAR buffer, ULONG length,
                                PULONG transferred, LPOVERLAPPED overlapped);
  BOOL(WINAPI* WinUsb_GetOverlappedResult)(WINUSB_INTERFACE_HANDLE usb, LPOVERLAPPED overlapped,
                                           LPDWORD transferred, BOOL wait);
  BOOL(WINAPI* WinUsb_AbortPipe)(WINUSB_INTERFACE_HANDLE usb, UCHAR pipeId);
  BOOL(WINAPI* WinUsb_ResetPipe)(WINUSB_INTERFACE_HANDLE usb, UCHAR pipeId);

  // The error of the call before (the stand-in sets it with SetLastError).
  DWORD(WINAPI* GetLastError)();

  // Arrival and removal of device interfaces of a class (cfgmgr32, Windows
  // 8 and later). Last, and null where the system or a script has none:
  // the plug watch then looks once a second.
  CONFIGRET(WINAPI* CM_Register_Notification)(PCM_NOTIFY_FILTER filter, PVOID context,
                                              PCM_NOTIFY_CALLBACK callback, PHCMNOTIFICATION notification);
  CONFIGRET(WINAPI* CM_Unregister_Notification)(HCMNOTIFICATION notification);
};

// The platform's own functions.
const WinUsbApi& SystemWinUsbApi();

}  // namespace dz
