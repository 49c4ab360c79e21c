# vell-allegro's start-up and ways out end to end: each case (each row of
# the signal table too) on a virtual X server of its own.
vell_allegro_e2e(allegro_start_e2e_test e2e_start_test.cpp vell_allegro_start_e2e
  AllegroStartEndToEnd.LatinOneShowsAsItIsUnlessTurnedOff
  AllegroStartEndToEnd.StartsThatCannotGoOnSayWhy
  AllegroStartEndToEnd.CloseButtonEndsABusyStory
  Ways/AllegroSignals.TheTranscriptReachesTheDiskAndNoTemporaryFileStays/SIGTERM
  Ways/AllegroSignals.TheTranscriptReachesTheDiskAndNoTemporaryFileStays/SIGUSR1
  Ways/AllegroSignals.TheTranscriptReachesTheDiskAndNoTemporaryFileStays/SIGALRM
  Ways/AllegroSignals.TheTranscriptReachesTheDiskAndNoTemporaryFileStays/SIGXCPU
  Ways/AllegroSignals.TheTranscriptReachesTheDiskAndNoTemporaryFileStays/SIGPIPE
  Ways/AllegroSignals.TheTranscriptReachesTheDiskAndNoTemporaryFileStays/SIGXFSZ
  Ways/AllegroSignals.TheTranscriptReachesTheDiskAndNoTemporaryFileStays/SaveUnderAFileSizeLimit)
