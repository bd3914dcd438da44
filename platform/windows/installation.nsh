; The setup program's walks over an installation's own list of its files, and
; the moves that take exactly those files out of a folder and back. The folder
; may be one of the user's (/D=C:\Kids): whatever the list does not name is
; never touched. The uninstaller (uninstaller.cpp) reads the same list.
;
; The list, tilegrove-files.txt in the installation folder, is written by the
; build from the installed tree: one path a line relative to the folder, the
; files first, then the folders (ending in \), deepest first.
!include "LogicLib.nsh"
!include "FileFunc.nsh"

!define LIST_NAME "tilegrove-files.txt"
!define PUBLISHER "Vantorel"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Tilegrove"
; The exit codes of a setup that found the game running, and of one that failed otherwise.
!define EXIT_GAME_RUNNING 2
!define EXIT_FAILED 1

Var ListFile   ; the list walked
Var ListEntry  ; its current entry
Var ListHandle
Var MoveFrom   ; the folders a move takes the listed files from and to
Var MoveTo
Var Failure    ; what went wrong in the last walk, or ""

; Opens $ListFile; sets the error flag when it cannot be read.
!macro OpenList
  ClearErrors
  FileOpen $ListHandle $ListFile r
!macroend

; The list's next entry in $ListEntry, without its line end; "" at its end.
Function NextEntry
  Push $0
  again:
    ClearErrors
    FileRead $ListHandle $ListEntry
    ${If} ${Errors}
      StrCpy $ListEntry ""
      Goto done
    ${EndIf}
    trim:
      StrCpy $0 $ListEntry 1 -1
      ${If} $0 == "$\n"
      ${OrIf} $0 == "$\r"
        StrCpy $ListEntry $ListEntry -1
        Goto trim
      ${EndIf}
    StrCmp $ListEntry "" again
  done:
  Pop $0
FunctionEnd

; Whether an entry names a folder.
!macro IsFolderEntry RESULT
  StrCpy ${RESULT} $ListEntry 1 -1
  ${If} ${RESULT} == "\"
    StrCpy ${RESULT} 1
  ${Else}
    StrCpy ${RESULT} 0
  ${EndIf}
!macroend

; $Failure: the first listed file in $MoveFrom that another program holds (the
; running game holds its program and libraries), or "". This program itself
; is passed over. Nothing is changed: a file is opened for writing, shared with
; nobody, and closed at once.
Function FindFileInUse
  Push $0
  Push $1
  Push $2
  StrCpy $Failure ""
  !insertmacro OpenList
  IfErrors end
  ${Do}
    Call NextEntry
    ${IfThen} $ListEntry == "" ${|} ${ExitDo} ${|}
    !insertmacro IsFolderEntry $2
    ${If} $2 == 0
    ${AndIf} ${FileExists} "$MoveFrom\$ListEntry"
    ${AndIf} "$MoveFrom\$ListEntry" != "$EXEPATH"
      System::Call 'kernel32::CreateFileW(w "$MoveFrom\$ListEntry", i 0x40000000, i 0, p 0, i 3, i 0x80, p 0) p .r0 ?e'
      Pop $1
      ${If} $0 == -1
        ; 32: a sharing violation, the file is open elsewhere.
        ${If} $1 == 32
          StrCpy $Failure "$MoveFrom\$ListEntry"
          ${ExitDo}
        ${EndIf}
      ${Else}
        System::Call 'kernel32::CloseHandle(p r0)'
      ${EndIf}
    ${EndIf}
  ${Loop}
  FileClose $ListHandle
  end:
  Pop $2
  Pop $1
  Pop $0
FunctionEnd

; Moves each file $ListFile names that is in $MoveFrom to the same place
; below $MoveTo (on the same drive: a rename, never a copy). This program
; itself stays. Stops at the first file that cannot be moved, named in
; $Failure; the files moved before it can be moved back by the same walk
; the other way.
Function MoveListed
  Push $0
  Push $1
  StrCpy $Failure ""
  !insertmacro OpenList
  ${If} ${Errors}
    StrCpy $Failure "$ListFile (cannot be read)"
    Goto end
  ${EndIf}
  ${Do}
    Call NextEntry
    ${IfThen} $ListEntry == "" ${|} ${ExitDo} ${|}
    !insertmacro IsFolderEntry $1
    ${If} $1 == 0
    ${AndIf} ${FileExists} "$MoveFrom\$ListEntry"
    ${AndIf} "$MoveFrom\$ListEntry" != "$EXEPATH"
      ${GetParent} "$MoveTo\$ListEntry" $0
      CreateDirectory $0
      ClearErrors
      Rename "$MoveFrom\$ListEntry" "$MoveTo\$ListEntry"
      ${If} ${Errors}
        StrCpy $Failure "$MoveFrom\$ListEntry"
        ${ExitDo}
      ${EndIf}
    ${EndIf}
  ${Loop}
  FileClose $ListHandle
  end:
  Pop $1
  Pop $0
FunctionEnd

; Removes the folders $ListFile names below $MoveFrom that are empty now:
; one that holds anything else (a teacher's notes) stays with it.
Function RemoveEmptyListedFolders
  Push $0
  !insertmacro OpenList
  IfErrors end
  ${Do}
    Call NextEntry
    ${IfThen} $ListEntry == "" ${|} ${ExitDo} ${|}
    !insertmacro IsFolderEntry $0
    ${If} $0 == 1
      RMDir "$MoveFrom\$ListEntry"
    ${EndIf}
  ${Loop}
  FileClose $ListHandle
  end:
  Pop $0
FunctionEnd
