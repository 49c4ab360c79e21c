! Module stories of the sound bench: each of CHANNELS channels plays one of
! the Blorb file's SOUNDS modules (numbered from SOUND; channel i plays
! SOUND + i % SOUNDS) with repeats -1.  The including story sets both
! constants before it includes this.
Include ">sound_bench.h";

[ PlaySounds  chan i played;
    for (i = 0: i < CHANNELS: i++) {
        chan = glk_schannel_create(0);
        if (chan && glk_schannel_play_ext(chan, SOUND + i % SOUNDS, -1, 0)) played++;
    }
    print played, " channels of ", CHANNELS, " play a module.^";
];
