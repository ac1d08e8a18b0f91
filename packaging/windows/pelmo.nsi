; Pelmo's installer: for the current user only, no administrator, into a folder the
; program can write (its settings db/ and log/ live beside pelmo.exe).
;
; makensis -DVERSION=1.0.5 -DARCH=x64|x86 -DSTAGE=<folder of the program's files>
;          -DOUTFILE=<setup.exe> -DICON=<pelmo.ico> pelmo.nsi
;
; The uninstaller asks before it removes db/ (the owner's settings and counts).
; Silent (/S) it keeps db/; "/REMOVEDB" removes it and "/KEEPDB" keeps it without
; asking.
;
; The folder is the owner's choice and may hold anything: the setup installs only
; into an empty folder or one that holds this setup's own install (its mark file,
; kept with the settings an uninstall kept; or the folder the user's install is
; registered at), and setup and uninstall remove only files Pelmo puts there, by
; name. A file named pelmo.exe alone does not make a folder Pelmo's. Silent, a setup
; refused the folder ends with exit code 3 and touches nothing.
;
; The Start-menu folder, the installed-programs entry and Software\Pelmo are one
; per user, shared by every installed copy: they belong to the copy they name, and
; only its uninstaller removes them.

!if "${ARCH}" == "x64"
  Target amd64-unicode
!else
  Target x86-unicode
!endif

!include MUI2.nsh
!include FileFunc.nsh
!include LogicLib.nsh

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Pelmo"
; Written by the setup into the folder it installs: the folder is Pelmo's.
!define MARK "pelmo-install.ini"

; Every file of a skin folder, for the macro Action (Style, File): what the setup
; puts there is exactly what the uninstaller takes away.
!macro ForEachFileOfStyle Action Style
  !insertmacro ${Action} ${Style} "Settings.ini"
  !insertmacro ${Action} ${Style} "img_Caption_Left.bmp"
  !insertmacro ${Action} ${Style} "img_Caption_Center.bmp"
  !insertmacro ${Action} ${Style} "img_Caption_Right.bmp"
  !insertmacro ${Action} ${Style} "img_Borders.bmp"
  !insertmacro ${Action} ${Style} "img_Button_Close.gif"
  !insertmacro ${Action} ${Style} "img_Button_Restore.gif"
  !insertmacro ${Action} ${Style} "img_Button_Maximize.gif"
  !insertmacro ${Action} ${Style} "img_Button_Minimize.gif"
  !insertmacro ${Action} ${Style} "img_Buttons.bmp"
  !insertmacro ${Action} ${Style} "img_Panel.bmp"
  !insertmacro ${Action} ${Style} "img_ProgressBar.bmp"
  !insertmacro ${Action} ${Style} "img_ListObject.bmp"
  !insertmacro ${Action} ${Style} "img_ChannelBar.bmp"
  !insertmacro ${Action} ${Style} "img_ToolbarBtns.bmp"
!macroend
!macro ForEachSkinFile Action
  !insertmacro ForEachFileOfStyle ${Action} Titanium
  !insertmacro ForEachFileOfStyle ${Action} Blue
  !insertmacro ForEachFileOfStyle ${Action} BoilerRoom
  !insertmacro ForEachFileOfStyle ${Action} Valentine
!macroend
!macro InstallSkinFile Style File
  SetOutPath "$INSTDIR\Skins\${Style}"
  File "${STAGE}/Skins/${Style}/${File}"
!macroend
!macro RemoveSkinFile Style File
  Delete "$INSTDIR\Skins\${Style}\${File}"
!macroend

Name "Pelmo"
OutFile "${OUTFILE}"
RequestExecutionLevel user
InstallDir "$LOCALAPPDATA\Pelmo"
InstallDirRegKey HKCU "Software\Pelmo" "InstallDir"
SetCompressor /SOLID lzma
ShowInstDetails nevershow
ShowUninstDetails nevershow
BrandingText "Pelmo ${VERSION}"

VIProductVersion "${VERSION}.0"
VIFileVersion "${VERSION}.0"
VIAddVersionKey /LANG=0 "ProductName" "Pelmo"
VIAddVersionKey /LANG=0 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "FileDescription" "Pelmo ${VERSION} setup"
VIAddVersionKey /LANG=0 "LegalCopyright" "Pelmo"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
!define MUI_WELCOMEFINISHPAGE_BITMAP "${__FILEDIR__}\wizard.bmp"
!define MUI_PAGE_CUSTOMFUNCTION_LEAVE LeaveDirectoryPage
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_RUN "$INSTDIR\pelmo.exe"
; The second box of the last page starts Pelmo at logon (the user's Run entry, which
; the settings dialog switches too); offered ticked. A silent setup adds nothing.
!define MUI_FINISHPAGE_SHOWREADME ""
!define MUI_FINISHPAGE_SHOWREADME_TEXT "$(StartAtLogon)"
!define MUI_FINISHPAGE_SHOWREADME_FUNCTION StartAtLogon
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "SimpChinese"
!insertmacro MUI_LANGUAGE "English"

LangString Running ${LANG_SIMPCHINESE} "Pelmo 正在运行。请先退出 Pelmo (托盘图标菜单中的“退出”)，再点“重试”。"
LangString Running ${LANG_ENGLISH} "Pelmo is running. Exit Pelmo first (“Exit” in its tray icon's menu), then click Retry."
LangString AskRemoveDb ${LANG_SIMPCHINESE} "是否同时删除 Pelmo 的设置和统计数据 (db 文件夹)？$\r$\n$\r$\n选“否”则保留，重新安装后可继续使用。"
LangString AskRemoveDb ${LANG_ENGLISH} "Also remove Pelmo's settings and counts (the db folder)?$\r$\n$\r$\nChoose No to keep them for a later installation."
LangString FolderTaken ${LANG_SIMPCHINESE} "文件夹 $INSTDIR 中已有其他文件，Pelmo 只能安装到空文件夹或原有的 Pelmo 文件夹中。请另选一个文件夹。"
LangString FolderTaken ${LANG_ENGLISH} "The folder $INSTDIR holds other files. Pelmo installs only into an empty folder or one that holds Pelmo. Please choose another folder."
LangString StartAtLogon ${LANG_SIMPCHINESE} "开机时自动启动 Pelmo"
LangString StartAtLogon ${LANG_ENGLISH} "Start Pelmo when I log on"
LangString HelpLink ${LANG_SIMPCHINESE} "Pelmo 帮助"
LangString HelpLink ${LANG_ENGLISH} "Pelmo Help"
LangString UninstallLink ${LANG_SIMPCHINESE} "卸载 Pelmo"
LangString UninstallLink ${LANG_ENGLISH} "Uninstall Pelmo"

;$0 (out): 1 when a pelmo.exe or pelmo-console.exe of $INSTDIR runs. A running
; program's file cannot be opened for writing; nothing is written. A Pelmo running
; from another folder (a zip copy) does not count.
!macro ProgramOfFolderRuns un
  Function ${un}ProgramOfFolderRuns
    StrCpy $0 0
    ${ForEach} $1 0 1 + 1
      ${If} $1 == 0
        StrCpy $2 "$INSTDIR\pelmo.exe"
      ${Else}
        StrCpy $2 "$INSTDIR\pelmo-console.exe"
      ${EndIf}
      ${If} ${FileExists} $2
        ClearErrors
        FileOpen $3 $2 a
        ${If} ${Errors}
          StrCpy $0 1
        ${Else}
          FileClose $3
        ${EndIf}
      ${EndIf}
    ${Next}
  FunctionEnd
!macroend
!insertmacro ProgramOfFolderRuns ""
!insertmacro ProgramOfFolderRuns "un."

; Files in use cannot be replaced or removed: no Pelmo of the folder may be running.
; Silent, the setup ends with exit code 2 instead of asking.
!macro WaitUntilPelmoEnded un
  Function ${un}WaitUntilPelmoEnded
    ${Do}
      Call ${un}ProgramOfFolderRuns
      ${If} $0 == 0
        Return
      ${EndIf}
      MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "$(Running)" /SD IDCANCEL IDRETRY +2
      Goto cancelled
    ${Loop}
    cancelled:
    SetErrorLevel 2
    Quit
  FunctionEnd
!macroend
!insertmacro WaitUntilPelmoEnded ""
!insertmacro WaitUntilPelmoEnded "un."

; $0 (out): 1 when $INSTDIR holds nothing but db\ with Pelmo's settings in it, as
; an uninstall that kept them leaves it.
Function FolderHoldsOnlySettings
  StrCpy $0 0
  ${IfNot} ${FileExists} "$INSTDIR\db\config.db"
  ${AndIfNot} ${FileExists} "$INSTDIR\db\relay.db"
    Return
  ${EndIf}
  FindFirst $1 $2 "$INSTDIR\*"
  ${DoWhile} $2 != ""
    ${If} $2 != "."
    ${AndIf} $2 != ".."
    ${AndIf} $2 != "db"
      FindClose $1
      Return
    ${EndIf}
    FindNext $1 $2
  ${Loop}
  FindClose $1
  StrCpy $0 1
FunctionEnd

; $0: 1 when $INSTDIR may take Pelmo (missing, empty, or holding this setup's own
; install or the settings an uninstall kept), else 0.
Function FolderTakesPelmo
  StrCpy $0 1
  ${DirState} "$INSTDIR" $1
  ${If} $1 != 1
    Return
  ${EndIf}
  ReadINIStr $2 "$INSTDIR\${MARK}" "Pelmo" "Folder"
  ${If} $2 != ""
    Return
  ${EndIf}
  ; Installed by a setup before the mark: the folder the user's install is
  ; registered at, with its uninstaller.
  ReadRegStr $2 HKCU "${UNINSTALL_KEY}" "InstallLocation"
  ${If} $2 == $INSTDIR
  ${AndIf} ${FileExists} "$INSTDIR\uninstall.exe"
    Return
  ${EndIf}
  Call FolderHoldsOnlySettings
FunctionEnd

Function LeaveDirectoryPage
  Call FolderTakesPelmo
  ${If} $0 == 0
    MessageBox MB_OK|MB_ICONEXCLAMATION "$(FolderTaken)"
    Abort
  ${EndIf}
FunctionEnd

Function .onInit
  Call WaitUntilPelmoEnded
  ; Silent, there is no folder page to choose again on.
  ${If} ${Silent}
    Call FolderTakesPelmo
    ${If} $0 == 0
      SetErrorLevel 3
      Quit
    ${EndIf}
  ${EndIf}
FunctionEnd

Section "Pelmo"
  SectionIn RO
  SetShellVarContext current
  SetOutPath "$INSTDIR"
  File "${STAGE}/pelmo.exe"
  File "${STAGE}/pelmo-console.exe"
  File "${STAGE}/help.chm"
  File "${STAGE}/readme.txt"
  !insertmacro ForEachSkinFile InstallSkinFile
  SetOutPath "$INSTDIR"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  WriteINIStr "$INSTDIR\${MARK}" "Pelmo" "Folder" "$INSTDIR"
  WriteINIStr "$INSTDIR\${MARK}" "Pelmo" "Version" "${VERSION}"

  CreateDirectory "$SMPROGRAMS\Pelmo"
  CreateShortcut "$SMPROGRAMS\Pelmo\Pelmo.lnk" "$INSTDIR\pelmo.exe"
  CreateShortcut "$SMPROGRAMS\Pelmo\$(HelpLink).lnk" "$INSTDIR\help.chm"
  CreateShortcut "$SMPROGRAMS\Pelmo\$(UninstallLink).lnk" "$INSTDIR\uninstall.exe"

  WriteRegStr HKCU "Software\Pelmo" "InstallDir" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "Pelmo"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "Pelmo"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\pelmo.exe"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

!define RUN_KEY "Software\Microsoft\Windows\CurrentVersion\Run"

Function StartAtLogon
  WriteRegStr HKCU "${RUN_KEY}" "Pelmo" '"$INSTDIR\pelmo.exe"'
FunctionEnd

Function un.onInit
  Call un.WaitUntilPelmoEnded
FunctionEnd

Section "Uninstall"
  SetShellVarContext current
  ; Whether db/ goes too, asked before anything is removed.
  StrCpy $1 keep
  ${GetOptions} $CMDLINE "/REMOVEDB" $0
  ${IfNot} ${Errors}
    StrCpy $1 remove
  ${Else}
    ${GetOptions} $CMDLINE "/KEEPDB" $0
    ${If} ${Errors}
    ${AndIf} ${FileExists} "$INSTDIR\db\config.db"
      ${If} ${Cmd} `MessageBox MB_YESNO|MB_ICONQUESTION|MB_DEFBUTTON2 "$(AskRemoveDb)" /SD IDNO IDYES`
        StrCpy $1 remove
      ${EndIf}
    ${EndIf}
  ${EndIf}
  ; Only what the setup put here and the files Pelmo writes, each by name; a folder
  ; goes only when nothing else is left in it.
  Delete "$INSTDIR\pelmo.exe"
  Delete "$INSTDIR\pelmo-console.exe"
  Delete "$INSTDIR\help.chm"
  Delete "$INSTDIR\readme.txt"
  !insertmacro ForEachSkinFile RemoveSkinFile
  RMDir "$INSTDIR\Skins\Titanium"
  RMDir "$INSTDIR\Skins\Blue"
  RMDir "$INSTDIR\Skins\BoilerRoom"
  RMDir "$INSTDIR\Skins\Valentine"
  RMDir "$INSTDIR\Skins"
  Delete "$INSTDIR\log\log.txt"
  Delete "$INSTDIR\log\log.old.txt"
  RMDir "$INSTDIR\log"

  ; The mark stays with kept settings: a later setup takes the folder again.
  ${If} $1 == remove
    Delete "$INSTDIR\${MARK}"
    Delete "$INSTDIR\db\config.db"
    Delete "$INSTDIR\db\config.db-journal"
    Delete "$INSTDIR\db\config.db-wal"
    Delete "$INSTDIR\db\config.db-shm"
    Delete "$INSTDIR\db\config.db.unreadable-*"
    Delete "$INSTDIR\db\relay.db"
    Delete "$INSTDIR\db\relay.db-journal"
    Delete "$INSTDIR\db\relay.db-wal"
    Delete "$INSTDIR\db\relay.db-shm"
    Delete "$INSTDIR\db\relay.db.unreadable-*"
    RMDir "$INSTDIR\db"
  ${EndIf}

  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"

  ; The start at logon, when it starts this copy of Pelmo.
  ReadRegStr $0 HKCU "${RUN_KEY}" "Pelmo"
  ${If} $0 == '"$INSTDIR\pelmo.exe"'
  ${OrIf} $0 == "$INSTDIR\pelmo.exe"
    DeleteRegValue HKCU "${RUN_KEY}" "Pelmo"
  ${EndIf}
  ; What every installed copy shares, only when it names this copy: another copy
  ; installed since keeps its Start-menu folder and its entry.
  ReadRegStr $0 HKCU "${UNINSTALL_KEY}" "InstallLocation"
  ${If} $0 == $INSTDIR
    Delete "$SMPROGRAMS\Pelmo\*.lnk"
    RMDir "$SMPROGRAMS\Pelmo"
    DeleteRegKey HKCU "${UNINSTALL_KEY}"
    DeleteRegKey HKCU "Software\Pelmo"
  ${EndIf}
SectionEnd
