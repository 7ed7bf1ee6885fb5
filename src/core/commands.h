// The main menu's commands, dispatched by key code from one table.
#pragma once

#include <functional>

#include "core/program.h"

namespace inkpost::core {

// Runs the command of the key; a key that is no command does nothing.
void RunMenuCommand(Program& p, int key);

void ChangeConference(Program& p);
void HelpScreen(Program& p);
void PageTheSysop(Program& p);
void QuitToBbs(Program& p);
void RebuildFiles(Program& p);
void ChooseOutputStyle(Program& p);
void SwitchExpertMode(Program& p);
void DisplayBulletin(Program& p);  // display_command.cpp
void UpdateColours(Program& p);    // colour_editor.cpp
void AddMessage(Program& p);

// S and U: the change is applied to the record as stored now, not to the
// copy in memory, which then holds what is stored; a failure is reported.
void StoreOwnFields(Program& p, const std::function<void(records::ConferenceRecord&)>& change);
void EditMessages(Program& p);

}  // namespace inkpost::core
