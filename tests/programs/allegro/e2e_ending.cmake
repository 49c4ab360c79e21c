# vell-allegro ended from outside at any moment of a story's work: a story
# writing for ever, a large save, the shell escape.  Each case (each row of
# a table too) on a virtual X server of its own; vell_allegro_e2e comes from
# e2e_allegro.cmake, included before this file.
vell_allegro_e2e(allegro_ending_e2e_test e2e_ending_test.cpp vell_allegro_ending_e2e
  AllegroEnding.OneTerminationWhileWritingLeavesTheLinesInOrderOnce
  Ways/AllegroLargeSave.TheEndWaitsForTheSaveAndItRestores/CloseButtonDuringTheSave
  Ways/AllegroLargeSave.TheEndWaitsForTheSaveAndItRestores/SIGTERMDuringTheSave
  Signals/AllegroShellEscape.ASignalWaitsUntilTheShellIsLeft/SIGTERMInTheShell
  Signals/AllegroShellEscape.ASignalWaitsUntilTheShellIsLeft/SIGINTInTheShell
  Signals/AllegroShellEscape.ASignalWaitsUntilTheShellIsLeft/SIGQUITInTheShell)
