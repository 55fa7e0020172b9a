; kavro's Windows installer: per user, no administrator needed.
; makensis -DSTAGE=<program folder> -DFILES=<file list> -DVERSION=<x.y> -DOUTFILE=<setup.exe>
; FILES is made by scripts/windows from the program folder: the uninstaller removes exactly
; what was installed and leaves the user's scans and settings (%APPDATA%\kavro,
; %LOCALAPPDATA%\kavro, wherever scans were saved) alone.
Unicode true
; A 64-bit stub: the default 32-bit one does not start under a 64-bit-only Wine.
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel user
Name "kavro"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\kavro"
ShowInstDetails show
ShowUninstDetails show

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\kavro"

Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

Section "kavro"
  SetShellVarContext current
  SetOutPath "$INSTDIR"
  File /r "${STAGE}\*.*"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  CreateDirectory "$SMPROGRAMS\kavro"
  CreateShortcut "$SMPROGRAMS\kavro\kavro.lnk" "$INSTDIR\kavro.exe"
  CreateShortcut "$SMPROGRAMS\kavro\kavro (simulated apparatus).lnk" "$INSTDIR\kavro.exe" "--simulate"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "kavro"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\kavro.exe"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
  SetShellVarContext current
  !include "${FILES}"
  Delete "$INSTDIR\uninstall.exe"
  ; Only empty folders go: anything the user put there stays.
  RMDir "$INSTDIR"
  Delete "$SMPROGRAMS\kavro\kavro.lnk"
  Delete "$SMPROGRAMS\kavro\kavro (simulated apparatus).lnk"
  RMDir "$SMPROGRAMS\kavro"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd
