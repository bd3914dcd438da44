; The Windows setup program: Tilegrove for every user of the computer, in
; Program Files, with a Start-menu entry and an uninstaller listed in Apps &
; features. It writes no settings: each user's first start does.
;   makensis -DVERSION=1.1 -DSTAGE=<cmake --install folder> -DOUTFILE=<setup.exe> setup.nsi
; Silent for schools and tests: setup.exe /S [/D=folder], uninstall.exe /S.
; A 64-bit setup for a 64-bit program: it sees the 64-bit Program Files and registry.
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel admin
ManifestDPIAware true

!ifndef VERSION | STAGE | OUTFILE
  !error "VERSION, STAGE and OUTFILE must be defined"
!endif

!define PRODUCT "Tilegrove"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Tilegrove"

Name "${PRODUCT}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\${PRODUCT}"
; A second setup finds where the first one put the game.
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "${PRODUCT} ${VERSION}"
ShowInstDetails show
ShowUninstDetails show

!include "MUI2.nsh"
!define MUI_ICON "${STAGE}\tilegrove.ico"
!define MUI_UNICON "${STAGE}\tilegrove.ico"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

VIProductVersion "${VERSION}.0.0"
VIAddVersionKey /LANG=${LANG_ENGLISH} "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "FileDescription" "${PRODUCT} setup"
VIAddVersionKey /LANG=${LANG_ENGLISH} "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "LegalCopyright" "Copyright the makers of ${PRODUCT}"

Section "Tilegrove"
  SetShellVarContext all
  SetOutPath "$INSTDIR"
  ; Files of an earlier version that this one no longer has must not linger:
  ; the program's own folders are replaced whole. Nothing of a user's is kept here.
  RMDir /r "$INSTDIR\Bin"
  RMDir /r "$INSTDIR\Help"
  RMDir /r "$INSTDIR\Fonts"
  RMDir /r "$INSTDIR\Licenses"
  ; A running game holds its program file: setup stops with a message rather than leave a mixed installation.
  ClearErrors
  File "${STAGE}\tilegrove.exe"
  ${If} ${Errors}
    MessageBox MB_ICONSTOP "$INSTDIR\tilegrove.exe could not be written. Is Tilegrove running? End it and run setup again." /SD IDOK
    SetErrorLevel 2
    Quit
  ${EndIf}
  File "${STAGE}\tgstore.exe"
  File "${STAGE}\SDL2.dll"
  File "${STAGE}\SDL2_image.dll"
  File "${STAGE}\SDL2_mixer.dll"
  File "${STAGE}\SDL2_ttf.dll"
  File "${STAGE}\tilegrove.ico"
  File /r "${STAGE}\Bin"
  File /r "${STAGE}\Help"
  File /r "${STAGE}\Fonts"
  File /r "${STAGE}\Licenses"
  WriteUninstaller "$INSTDIR\uninstall.exe"

  CreateShortcut "$SMPROGRAMS\${PRODUCT}.lnk" "$INSTDIR\tilegrove.exe" "" "$INSTDIR\tilegrove.ico"

  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PRODUCT}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\tilegrove.ico"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
  SectionGetSize 0 $0
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

; Each user's settings and Hall of Fame stay in their AppData\Roaming\Tilegrove.
Section "Uninstall"
  SetShellVarContext all
  Delete "$SMPROGRAMS\${PRODUCT}.lnk"
  Delete "$INSTDIR\tilegrove.exe"
  Delete "$INSTDIR\tgstore.exe"
  Delete "$INSTDIR\SDL2.dll"
  Delete "$INSTDIR\SDL2_image.dll"
  Delete "$INSTDIR\SDL2_mixer.dll"
  Delete "$INSTDIR\SDL2_ttf.dll"
  Delete "$INSTDIR\tilegrove.ico"
  RMDir /r "$INSTDIR\Bin"
  RMDir /r "$INSTDIR\Help"
  RMDir /r "$INSTDIR\Fonts"
  RMDir /r "$INSTDIR\Licenses"
  Delete "$INSTDIR\uninstall.exe"
  ; Only if empty: whatever someone else put there stays.
  RMDir "$INSTDIR"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
