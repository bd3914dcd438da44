; The Windows setup program: Tilegrove for every user of the computer, in
; Program Files, with a Start-menu entry and an uninstaller listed in Apps &
; features. It writes no settings: each user's first start does.
;   makensis -DVERSION=1.1 -DSTAGE=<cmake --install folder, with its
;            tilegrove-files.txt> -DOUTFILE=<setup.exe> setup.nsi
; Silent for schools and tests: setup.exe /S [/D=folder]. Exit codes: 0 done,
; 2 the game is running (nothing changed), 1 anything else that failed (the
; earlier installation, if any, left as it was).
;
; A setup over an earlier version leaves either the earlier installation or
; the new one whole, never a mix: the new files are unpacked into a folder
; beside them first, the earlier version's files (those its list names, and
; nothing else of the folder) are moved aside, the new ones moved in, and only
; then is the earlier version deleted. A failure on the way moves everything back.
; A 64-bit setup for a 64-bit program: it sees the 64-bit Program Files and registry.
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel admin
ManifestDPIAware true

!ifndef VERSION | STAGE | OUTFILE
  !error "VERSION, STAGE and OUTFILE must be defined"
!endif

!define PRODUCT "Tilegrove"
!include "installation.nsh"

Name "${PRODUCT}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\${PRODUCT}"
; A second setup finds where the first one put the game.
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "${PRODUCT} ${VERSION}"
ShowInstDetails show

!include "MUI2.nsh"
!define MUI_ICON "${STAGE}\tilegrove.ico"
; Interactive installs show the licence; a silent one (/S) shows no page.
!define MUI_LICENSEPAGE_TEXT_TOP "Tilegrove is free software under the GNU General Public License, version 3 or later."
!define MUI_LICENSEPAGE_TEXT_BOTTOM "You may install Tilegrove on as many computers as you like. The licence sets conditions only on passing the program on or changing it. Click Next to go on."
!define MUI_LICENSEPAGE_BUTTON "&Next >"
!insertmacro MUI_PAGE_LICENSE "${STAGE}\Licenses\COPYING.txt"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

VIProductVersion "${VERSION}.0.0"
VIAddVersionKey /LANG=${LANG_ENGLISH} "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "FileDescription" "${PRODUCT} setup"
VIAddVersionKey /LANG=${LANG_ENGLISH} "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "LegalCopyright" "Copyright ${PUBLISHER}; GPL-3.0-or-later"

; Beside the installation, on its drive, so that each move is a rename.
!define WORK "$INSTDIR\.tilegrove-setup"
Var OldList  ; the earlier version's list, or "" when there is none
Var NewList
Var NewFilesMoving  ; 1 once the new files are being moved in

; The text on standard error, when the setup has one: a silent setup's
; message reaches the script that ran it.
Function WriteStandardError
  Exch $R0
  Push $R1
  Push $R2
  System::Call 'kernel32::GetStdHandle(i -12) p .R1'
  ${If} $R1 != 0
  ${AndIf} $R1 != -1
    StrCpy $R0 "Tilegrove setup: $R0$\r$\n"
    StrLen $R2 $R0
    System::Call 'kernel32::WriteFile(p R1, m R0, i R2, *i .R2, p 0)'
  ${EndIf}
  Pop $R2
  Pop $R1
  Pop $R0
FunctionEnd

; Ends the setup with a message and an exit code.
!macro Refuse CODE TEXT
  DetailPrint "${TEXT}"
  Push "${TEXT}"
  Call WriteStandardError
  MessageBox MB_ICONSTOP "${TEXT}" /SD IDOK
  SetErrorLevel ${CODE}
  Quit
!macroend

; Puts back what a failed setup moved: the new files into the work folder,
; then the earlier ones (and any file of the folder that had a new file's name)
; where they were.
Function PutBack
  Push $Failure
  StrCpy $ListFile $NewList
  ${If} $NewFilesMoving == 1
    StrCpy $MoveFrom "$INSTDIR"
    StrCpy $MoveTo "${WORK}\new"
    Call MoveListed
  ${EndIf}
  StrCpy $MoveFrom "${WORK}\old"
  StrCpy $MoveTo "$INSTDIR"
  Call MoveListed
  ${If} $OldList != ""
    StrCpy $ListFile "${WORK}\old\${LIST_NAME}"
    ${IfNot} ${FileExists} $ListFile
      StrCpy $ListFile $OldList
    ${EndIf}
    Call MoveListed
    Rename "${WORK}\old\${LIST_NAME}" "$INSTDIR\${LIST_NAME}"
  ${EndIf}
  Pop $Failure
FunctionEnd

Section "Tilegrove"
  SetShellVarContext all
  InitPluginsDir
  ; The new list, unpacked first: the check below needs it when an earlier
  ; version kept no list of its own.
  SetOutPath "$PLUGINSDIR"
  File "${STAGE}\${LIST_NAME}"
  StrCpy $NewList "$PLUGINSDIR\${LIST_NAME}"

  ; The earlier version's own files. One installed before setups kept a list
  ; had the same files as this version, under the same names.
  StrCpy $OldList ""
  ${If} ${FileExists} "$INSTDIR\${LIST_NAME}"
    StrCpy $OldList "$INSTDIR\${LIST_NAME}"
  ${ElseIf} ${FileExists} "$INSTDIR\tilegrove.exe"
    StrCpy $OldList $NewList
  ${EndIf}

  ; Before anything is changed: a running game holds its program and libraries.
  ${If} $OldList != ""
    StrCpy $ListFile $OldList
    StrCpy $MoveFrom "$INSTDIR"
    Call FindFileInUse
    ${If} $Failure != ""
      !insertmacro Refuse ${EXIT_GAME_RUNNING} "Tilegrove is running: $Failure is in use. End the game (or the settings tool) and run setup again. Nothing was changed."
    ${EndIf}
  ${EndIf}

  ; What a setup that was killed left.
  RMDir /r "${WORK}"
  ${If} ${FileExists} "${WORK}\*.*"
    !insertmacro Refuse ${EXIT_FAILED} "Cannot remove ${WORK}, left by an earlier setup: end whatever uses it and run setup again. Nothing was changed."
  ${EndIf}

  ; The new files, whole, beside the installation. A setup that cannot unpack
  ; them (a full disk) stops here, the earlier version untouched.
  SetOutPath "${WORK}\new"
  SetFileAttributes "${WORK}" HIDDEN
  File /r "${STAGE}\*.*"

  ; The earlier version's files aside, with any file of the folder that has
  ; one of the new files' names; then the new files in.
  StrCpy $NewFilesMoving 0
  StrCpy $MoveTo "${WORK}\old"
  StrCpy $MoveFrom "$INSTDIR"
  ${If} $OldList != ""
    StrCpy $ListFile $OldList
    Call MoveListed
    ${If} $Failure == ""
    ${AndIf} $OldList == "$INSTDIR\${LIST_NAME}"
      ClearErrors
      Rename "$INSTDIR\${LIST_NAME}" "${WORK}\old\${LIST_NAME}"
      ${IfThen} ${Errors} ${|} StrCpy $Failure "$INSTDIR\${LIST_NAME}" ${|}
    ${EndIf}
  ${EndIf}
  ${If} $Failure == ""
    StrCpy $ListFile $NewList
    Call MoveListed
  ${EndIf}
  ${If} $Failure == ""
    StrCpy $NewFilesMoving 1
    StrCpy $MoveFrom "${WORK}\new"
    StrCpy $MoveTo "$INSTDIR"
    Call MoveListed
  ${EndIf}
  ${If} $Failure == ""
    ClearErrors
    Rename "${WORK}\new\${LIST_NAME}" "$INSTDIR\${LIST_NAME}"
    ${IfThen} ${Errors} ${|} StrCpy $Failure "${WORK}\new\${LIST_NAME}" ${|}
  ${EndIf}
  ${If} $Failure != ""
    StrCpy $0 $Failure
    Call PutBack
    SetOutPath "$INSTDIR"
    RMDir /r "${WORK}"
    !insertmacro Refuse ${EXIT_FAILED} "Cannot move $0. The earlier installation in $INSTDIR was left as it was."
  ${EndIf}

  ; The new version is whole: the earlier one goes, with its folders this
  ; version no longer has (when nothing else is in them).
  SetOutPath "$INSTDIR"
  ${If} ${FileExists} "${WORK}\old\${LIST_NAME}"
    StrCpy $ListFile "${WORK}\old\${LIST_NAME}"
    StrCpy $MoveFrom "$INSTDIR"
    Call RemoveEmptyListedFolders
  ${EndIf}
  RMDir /r "${WORK}"

  CreateShortcut "$SMPROGRAMS\${PRODUCT}.lnk" "$INSTDIR\tilegrove.exe" "" "$INSTDIR\tilegrove.ico"

  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\tilegrove.ico"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
  SectionGetSize 0 $0
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd
