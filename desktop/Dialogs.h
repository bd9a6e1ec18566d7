#pragma once
// Message boxes.
#include "platform/AnsiString.h"

enum TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };
enum TMsgDlgBtn { mbYes = 1, mbNo = 2, mbOK = 4, mbCancel = 8 };
enum TModalResult { mrNone = 0, mrOk = 1, mrCancel = 2, mrYes = 6, mrNo = 7 };

// A modal box with the caption of its type ("警告" for a warning), the type's icon, msg and the
// buttons (a set of TMsgDlgBtn bits). Returns the result of the button pressed, mrCancel when
// the box is closed otherwise.
int MessageDlg(const AnsiString& msg, TMsgDlgType type, unsigned buttons, int helpContext);
