; The reference installer of the benchmark: the same job as our setup program, done with NSIS as a
; packager would write it. Per user, the application file, both shortcuts, the same ten values of
; the Uninstall record, and an uninstaller. Built twice: without compression (its own overhead), and
; with -DLZMA with NSIS's best compressor, solid LZMA (the download users would compare ours with).
;
;   makensis -INPUTCHARSET UTF8 [-DLZMA] -DPAYLOAD=<file> -DPAYLOAD_KIB=<n> -DOUTFILE=<exe> bench/reference.nsi
Target amd64-unicode
RequestExecutionLevel user
!ifdef LZMA
  SetCompressor /SOLID lzma
!else
  SetCompress off
!endif

!define PRODUCT "Orvik-gauge仪表"
!define APP_EXE "Orvik-gauge仪表.exe"
!define UNINST_EXE "卸载.exe"
!define KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\OrvikGaugeUsage"

Name "${PRODUCT}"
Caption "${PRODUCT} 安装程序"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\${PRODUCT}"

Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

Section
  SetOutPath "$INSTDIR"
  File "/oname=${APP_EXE}" "${PAYLOAD}"
  WriteUninstaller "$INSTDIR\${UNINST_EXE}"
  ; SetOutPath made the install folder the shortcuts' working folder, as ours.
  CreateShortCut "$SMPROGRAMS\${PRODUCT}.lnk" "$INSTDIR\${APP_EXE}"
  CreateShortCut "$DESKTOP\${PRODUCT}.lnk" "$INSTDIR\${APP_EXE}"
  WriteRegStr HKCU "${KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKCU "${KEY}" "DisplayIcon" "$INSTDIR\${APP_EXE},0"
  WriteRegStr HKCU "${KEY}" "Publisher" "Orvik"
  WriteRegStr HKCU "${KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${KEY}" "UninstallString" '"$INSTDIR\${UNINST_EXE}"'
  WriteRegStr HKCU "${KEY}" "QuietUninstallString" '"$INSTDIR\${UNINST_EXE}" /S'
  WriteRegStr HKCU "${KEY}" "DisplayVersion" "1.2.0"
  WriteRegDWORD HKCU "${KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${KEY}" "NoRepair" 1
  ; EstimatedSize in KiB: the payload's (known when building) plus the uninstaller's.
  FileOpen $0 "$INSTDIR\${UNINST_EXE}" r
  FileSeek $0 0 END $1
  FileClose $0
  IntOp $1 $1 + 1023
  IntOp $1 $1 / 1024
  IntOp $1 $1 + ${PAYLOAD_KIB}
  WriteRegDWORD HKCU "${KEY}" "EstimatedSize" $1
SectionEnd

Section Uninstall
  Delete "$SMPROGRAMS\${PRODUCT}.lnk"
  Delete "$DESKTOP\${PRODUCT}.lnk"
  RMDir /r "$APPDATA\Vistrel"
  DeleteRegKey HKCU "${KEY}"
  Delete "$INSTDIR\${APP_EXE}"
  Delete "$INSTDIR\${UNINST_EXE}"
  RMDir "$INSTDIR"
SectionEnd
