! The idle bench's story: opens a window, starts the module looping when the
! interpreter plays music and the including file asks for it (Constant
! IDLE_MUSIC), then waits for lines forever, a prompt before each.
Include "vellglk";

Constant LINE_SIZE 80;

Array line_buffer -> LINE_SIZE;
Array event --> 4;

Global mainwin;

#Ifdef IDLE_MUSIC;
Constant MUSIC_SOUND 3;  ! the module's number in the Blorb file

[ StartMusic  chan;
    if (glk_gestalt(gestalt_Sound, 0) == 0 || glk_gestalt(gestalt_SoundMusic, 0) == 0) {
        print "This interpreter plays no music: nothing plays.^";
        return;
    }
    chan = glk_schannel_create(0);
    if (chan && glk_schannel_play_ext(chan, MUSIC_SOUND, -1, 0))
        print "The module plays, looping forever.^";
    else
        print "The module did not start: nothing plays.^";
];
#Ifnot;
[ StartMusic;
    print "Nothing plays.^";
];
#Endif;

[ Main;
    @setiosys 2 0;
    mainwin = glk_window_open(0, 0, 0, wintype_TextBuffer, 1);
    if (mainwin == 0) return;
    glk_set_window(mainwin);
    print "Idle bench.^";
    StartMusic();
    for (::) {
        print "^>";
        glk_request_line_event(mainwin, line_buffer, LINE_SIZE, 0);
        do glk_select(event); until (event-->0 == evtype_LineInput);
    }
];
