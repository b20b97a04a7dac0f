; The Windows installer: 64-bit, for the current user without administrator
; rights, in Simplified Chinese. makensis -DVERSION=... -DEXE=... -DLICENSES=...
; -DICON=... -DOUTFILE=... (tools/windows/package.sh passes them).
Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel user
ManifestDPIAware true

!include "MUI2.nsh"
!include "FileFunc.nsh"

!define NAME "Vantoli语音定时器"
!define MAKER "Vantoli工作室"
!define KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\VantoliTimer"
; Held by every running copy of the program (ui/Startup.cpp).
!define RUNNING "VantoliTimerRunning"

Name "${NAME}"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\${NAME}"
InstallDirRegKey HKCU "${KEY}" "InstallLocation"
BrandingText "${NAME} ${VERSION}"
VIProductVersion "${VERSION}"
VIFileVersion "${VERSION}"
VIAddVersionKey /LANG=2052 "ProductName" "${NAME}"
VIAddVersionKey /LANG=2052 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=2052 "CompanyName" "${MAKER}"
VIAddVersionKey /LANG=2052 "FileDescription" "${NAME} 安装程序"
VIAddVersionKey /LANG=2052 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=2052 "LegalCopyright" "${MAKER}"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_FINISHPAGE_RUN "$INSTDIR\vantoli-timer.exe"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "SimpChinese"

; Waits until no copy of the program runs: asks the user to close it (retry
; or cancel); silent, or cancelled, it ends with code 2 and changes nothing.
!macro WAIT_UNTIL_CLOSED
  check_running:
    System::Call 'kernel32::OpenMutexW(i 0x00100000, i 0, w "${RUNNING}") p .r0'
    StrCmp $0 0 not_running
    System::Call 'kernel32::CloseHandle(p r0)'
    IfSilent give_up
    MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "${NAME} 正在运行。$\r$\n请先关闭它（托盘图标菜单中的“退出”），然后点击“重试”。" IDRETRY check_running
  give_up:
    SetErrorLevel 2
    Quit
  not_running:
!macroend

Function .onInit
  !insertmacro WAIT_UNTIL_CLOSED
FunctionEnd

Function un.onInit
  !insertmacro WAIT_UNTIL_CLOSED
FunctionEnd

Section
  SetShellVarContext current
  SetOutPath "$INSTDIR\licenses"
  File "${LICENSES}\*.txt"
  ; The program's own folder is where it, its shortcut and the finish page's
  ; launch start.
  SetOutPath "$INSTDIR"
  File "/oname=vantoli-timer.exe" "${EXE}"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  CreateShortcut "$SMPROGRAMS\${NAME}.lnk" "$INSTDIR\vantoli-timer.exe"
  ; Listed in the system's installed programs, for this user.
  WriteRegStr HKCU "${KEY}" "DisplayName" "${NAME}"
  WriteRegStr HKCU "${KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${KEY}" "Publisher" "${MAKER}"
  WriteRegStr HKCU "${KEY}" "DisplayIcon" "$INSTDIR\vantoli-timer.exe"
  WriteRegStr HKCU "${KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKCU "${KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKCU "${KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  IntFmt $0 "0x%08X" $0
  WriteRegDWORD HKCU "${KEY}" "EstimatedSize" "$0"
SectionEnd

Section "Uninstall"
  SetShellVarContext current
  ; The program first: if it cannot go (a copy started meanwhile), nothing
  ; else goes either.
  Delete "$INSTDIR\vantoli-timer.exe"
  IfFileExists "$INSTDIR\vantoli-timer.exe" 0 program_gone
    IfSilent +2
    MessageBox MB_OK|MB_ICONSTOP "无法删除 $INSTDIR\vantoli-timer.exe。请关闭 ${NAME} 后重新卸载。"
    SetErrorLevel 2
    Quit
  program_gone:
  Delete "$SMPROGRAMS\${NAME}.lnk"
  Delete "$INSTDIR\licenses\*.txt"
  RMDir "$INSTDIR\licenses"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKCU "${KEY}"
SectionEnd
