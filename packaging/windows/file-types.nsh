; .syx files: the installer offers the window program in Explorer's "Open with" (the extension's
; OpenWithProgids) and leaves the extension's default to whichever program the person chose.
; Under SHCTX, like the installer's other keys: HKLM for an install for everyone.

!include "Integration.nsh"

!define RUVUDADUD_PROGID "Ruvudadud.SysEx.1"
!define RUVUDADUD_PROGID_KEY "Software\Classes\${RUVUDADUD_PROGID}"
!define RUVUDADUD_SYX_KEY "Software\Classes\.syx"

!macro RuvudadudRegisterFileTypes
  WriteRegStr SHCTX "${RUVUDADUD_PROGID_KEY}" "" "MIDI System Exclusive file"
  WriteRegStr SHCTX "${RUVUDADUD_PROGID_KEY}\DefaultIcon" "" "$INSTDIR\bin\Ruvudadud.exe,0"
  WriteRegStr SHCTX "${RUVUDADUD_PROGID_KEY}\shell\open\command" "" '"$INSTDIR\bin\Ruvudadud.exe" "%1"'
  ; The value is named for the ProgID and holds nothing (REG_NONE), as Windows expects.
  WriteRegNone SHCTX "${RUVUDADUD_SYX_KEY}\OpenWithProgids" "${RUVUDADUD_PROGID}"
  ${NotifyShell_AssocChanged}
!macroend

; Only what the installer wrote goes: another program's ProgID under the extension stays, and
; the extension's own key only when nothing else is in it.
!macro RuvudadudUnregisterFileTypes
  DeleteRegValue SHCTX "${RUVUDADUD_SYX_KEY}\OpenWithProgids" "${RUVUDADUD_PROGID}"
  DeleteRegKey /ifempty SHCTX "${RUVUDADUD_SYX_KEY}\OpenWithProgids"
  DeleteRegKey /ifempty SHCTX "${RUVUDADUD_SYX_KEY}"
  DeleteRegKey SHCTX "${RUVUDADUD_PROGID_KEY}"
  ${NotifyShell_AssocChanged}
!macroend
