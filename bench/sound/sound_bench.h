! The sound bench's stories: open a window, play the bench's sound as the
! including file says (PlaySounds, which prints what it did), then wait for
! events forever, printing each sound's end; the bench ends the program
! with SIGTERM, as the window's close button does.
Include "vellglk";

Constant SOUND 1;  ! the one sound in the bench's Blorb file

Array event --> 4;

Global mainwin;

[ Main;
    @setiosys 2 0;
    mainwin = glk_window_open(0, 0, 0, wintype_TextBuffer, 1);
    if (mainwin == 0) return;
    glk_set_window(mainwin);
    if (glk_gestalt(gestalt_Sound, 0) == 0) {
        print "This interpreter plays no sound.^";
        return;
    }
    PlaySounds();
    glk_request_timer_events(500);
    for (::) {
        glk_select(event);
        if (event-->0 == evtype_SoundNotify) print "The sound ended.^";
    }
];
