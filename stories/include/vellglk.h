! vellglk.h: Glk calls and constants for Inform 6 Glulx stories.
!
! Each wrapper passes its arguments on the stack to the glk opcode, so one
! routine shape serves every function:  glk_put_char('a');
! Stories include this file and may then call the glk_* routines by name.

System_file;

#Ifndef VELLGLK_INCLUDED;
Constant VELLGLK_INCLUDED;

/* Zero is passed or returned wherever a window, stream, fileref or sound channel means none. */
Constant GLK_NULL 0;

/* glk_select and glk_select_poll store one of these in the first word of their four-word event
   block. */
Constant evtype_None 0;
Constant evtype_Timer 1;
Constant evtype_CharInput 2;
Constant evtype_LineInput 3;
Constant evtype_MouseInput 4;
Constant evtype_Arrange 5;
Constant evtype_Redraw 6;
Constant evtype_SoundNotify 7;
Constant evtype_Hyperlink 8;

/* File modes are bits: Write is $01 and Read $02, so ReadWrite $03 sets both and WriteAppend $05
   adds $04 to Write. */
Constant filemode_Write $01;
Constant filemode_Read $02;
Constant filemode_ReadWrite $03;
Constant filemode_WriteAppend $05;

/* A usage value ORs one of these types, which fileusage_TypeMask picks back out of the low nibble,
   with one of the two modes below. */
Constant fileusage_Data $00;
Constant fileusage_SavedGame $01;
Constant fileusage_Transcript $02;
Constant fileusage_InputRecord $03;
Constant fileusage_TypeMask $0F;
/* TextMode is a bit above the type nibble and BinaryMode is zero, so leaving out the mode means
   binary; fileusage_Transcript | fileusage_TextMode is $102. */
Constant fileusage_TextMode $100;
Constant fileusage_BinaryMode $000;

/* Selectors for glk_gestalt, which answers whether and how far the library supports a feature. */
Constant gestalt_Version 0;
Constant gestalt_CharInput 1;
Constant gestalt_LineInput 2;
Constant gestalt_CharOutput 3;
/* These three are not selectors but the answers glk_gestalt gives to gestalt_CharOutput for one
   character. */
Constant gestalt_CharOutput_CannotPrint 0;
Constant gestalt_CharOutput_ApproxPrint 1;
Constant gestalt_CharOutput_ExactPrint 2;
Constant gestalt_MouseInput 4;
Constant gestalt_Timer 5;
Constant gestalt_Graphics 6;
Constant gestalt_DrawImage 7;
Constant gestalt_Sound 8;
Constant gestalt_SoundVolume 9;
Constant gestalt_SoundNotify 10;
Constant gestalt_Hyperlinks 11;
Constant gestalt_HyperlinkInput 12;
Constant gestalt_SoundMusic 13;
Constant gestalt_GraphicsTransparency 14;

/* Alignments for a picture drawn into a text buffer: the first three sit it in the line of text,
   the margin values against a window edge. */
Constant imagealign_InlineUp $01;
Constant imagealign_InlineDown $02;
Constant imagealign_InlineCenter $03;
Constant imagealign_MarginLeft $04;
Constant imagealign_MarginRight $05;

/* Special keys arrive in char events as these values, counting down from $FFFFFFFF, far above any
   Unicode character. */
Constant keycode_Unknown $FFFFFFFF;
Constant keycode_Left $FFFFFFFE;
Constant keycode_Right $FFFFFFFD;
Constant keycode_Up $FFFFFFFC;
Constant keycode_Down $FFFFFFFB;
Constant keycode_Return $FFFFFFFA;
Constant keycode_Delete $FFFFFFF9;
Constant keycode_Escape $FFFFFFF8;
Constant keycode_Tab $FFFFFFF7;
Constant keycode_PageUp $FFFFFFF6;
Constant keycode_PageDown $FFFFFFF5;
Constant keycode_Home $FFFFFFF4;
Constant keycode_End $FFFFFFF3;
/* The function keys start at $FFFFFFEF, three below keycode_End, so the codes are not one unbroken
   run. */
Constant keycode_Func1 $FFFFFFEF;
Constant keycode_Func2 $FFFFFFEE;
Constant keycode_Func3 $FFFFFFED;
Constant keycode_Func4 $FFFFFFEC;
Constant keycode_Func5 $FFFFFFEB;
Constant keycode_Func6 $FFFFFFEA;
Constant keycode_Func7 $FFFFFFE9;
Constant keycode_Func8 $FFFFFFE8;
Constant keycode_Func9 $FFFFFFE7;
Constant keycode_Func10 $FFFFFFE6;
Constant keycode_Func11 $FFFFFFE5;
Constant keycode_Func12 $FFFFFFE4;
/* Counts the special codes from $FFFFFFE4 to $FFFFFFFF inclusive: $FF - $E4 + 1 = 28, with
   keycode_Func12 the lowest. */
Constant keycode_MAXVAL 28;

/* Origins for glk_stream_set_position; its position is signed, so it can step back from the
   current position or the end. */
Constant seekmode_Start 0;
Constant seekmode_Current 1;
Constant seekmode_End 2;

/* Styles are numbered 0 to 10, and style_NUMSTYLES is one past the last, ready as a loop bound. */
Constant style_Normal 0;
Constant style_Emphasized 1;
Constant style_Preformatted 2;
Constant style_Header 3;
Constant style_Subheader 4;
Constant style_Alert 5;
Constant style_Note 6;
Constant style_BlockQuote 7;
Constant style_Input 8;
Constant style_User1 9;
Constant style_User2 10;
Constant style_NUMSTYLES 11;

/* Hint kinds for glk_stylehint_set and glk_stylehint_clear, with stylehint_NUMHINTS one past the
   last. */
Constant stylehint_Indentation 0;
Constant stylehint_ParaIndentation 1;
Constant stylehint_Justification 2;
Constant stylehint_Size 3;
Constant stylehint_Weight 4;
Constant stylehint_Oblique 5;
Constant stylehint_Proportional 6;
Constant stylehint_TextColor 7;
Constant stylehint_BackColor 8;
Constant stylehint_ReverseColor 9;
Constant stylehint_NUMHINTS 10;
/* Values for the justification hint, not hint kinds; they reuse the small numbers above. */
Constant stylehint_just_LeftFlush 0;
Constant stylehint_just_LeftRight 1;
Constant stylehint_just_Centered 2;
Constant stylehint_just_RightFlush 3;

/* A split method ORs one direction from the low nibble with one division from the high nibble:
   winmethod_Above | winmethod_Fixed is $12, and the two masks separate it again. */
Constant winmethod_Left $00;
Constant winmethod_Right $01;
Constant winmethod_Above $02;
Constant winmethod_Below $03;
Constant winmethod_DirMask $0F;
Constant winmethod_Fixed $10;
Constant winmethod_Proportional $20;
Constant winmethod_DivisionMask $F0;

/* wintype_AllTypes asks for every type, as in glk_stylehint_set; it is not the type of any one
   window. */
Constant wintype_AllTypes 0;
Constant wintype_Pair 1;
Constant wintype_Blank 2;
Constant wintype_TextBuffer 3;
Constant wintype_TextGrid 4;
Constant wintype_Graphics 5;

/* Naming the first local _vararg_count makes Inform push every argument and set that local to
   their number; @glk pops that many, calls the function with this selector and stores its result
   in ret. The trailing prototype counts arguments plus result, with the result's type after the
   colon. */
[ glk_exit _vararg_count ret;  ! 0:, 0 arguments
    @glk $01 _vararg_count ret;
    return ret;
];
[ glk_tick _vararg_count ret;  ! 0:, 0 arguments
    @glk $03 _vararg_count ret;
    return ret;
];
/* 3IuIu:Iu counts two unsigned arguments and an unsigned result, so a caller pushes 2 values. */
[ glk_gestalt _vararg_count ret;  ! 3IuIu:Iu, 2 arguments
    @glk $04 _vararg_count ret;
    return ret;
];
/* The &#Iu slot is an array the library reads and writes; an array takes an address and a length,
   so 3 argument slots become 4 values. */
[ glk_gestalt_ext _vararg_count ret;  ! 4IuIu&#Iu:Iu, 4 arguments
    @glk $05 _vararg_count ret;
    return ret;
];
/* Iterators take the previous object, 0 to start, and return the next or 0 at the end; the
   optional <Iu slot receives that object's rock. */
[ glk_window_iterate _vararg_count ret;  ! 3Qa<Iu:Qa, 2 arguments
    @glk $20 _vararg_count ret;
    return ret;
];
[ glk_window_get_rock _vararg_count ret;  ! 2Qa:Iu, 1 argument
    @glk $21 _vararg_count ret;
    return ret;
];
[ glk_window_get_root _vararg_count ret;  ! 1:Qa, 0 arguments
    @glk $22 _vararg_count ret;
    return ret;
];
/* Splits the window given first, with method, size, type and rock; 0 there is the case with no
   root window yet. */
[ glk_window_open _vararg_count ret;  ! 6QaIuIuIuIu:Qa, 5 arguments
    @glk $23 _vararg_count ret;
    return ret;
];
/* <[2IuIu] is an optional two-word block for the counts of characters read and written; 0 leaves
   them out. */
[ glk_window_close _vararg_count ret;  ! 2Qa<[2IuIu]:, 2 arguments
    @glk $24 _vararg_count ret;
    return ret;
];
[ glk_window_get_size _vararg_count ret;  ! 3Qa<Iu<Iu:, 3 arguments
    @glk $25 _vararg_count ret;
    return ret;
];
[ glk_window_set_arrangement _vararg_count ret;  ! 4QaIuIuQa:, 4 arguments
    @glk $26 _vararg_count ret;
    return ret;
];
[ glk_window_get_arrangement _vararg_count ret;  ! 4Qa<Iu<Iu<Qa:, 4 arguments
    @glk $27 _vararg_count ret;
    return ret;
];
[ glk_window_get_type _vararg_count ret;  ! 2Qa:Iu, 1 argument
    @glk $28 _vararg_count ret;
    return ret;
];
[ glk_window_get_parent _vararg_count ret;  ! 2Qa:Qa, 1 argument
    @glk $29 _vararg_count ret;
    return ret;
];
[ glk_window_clear _vararg_count ret;  ! 1Qa:, 1 argument
    @glk $2A _vararg_count ret;
    return ret;
];
[ glk_window_move_cursor _vararg_count ret;  ! 3QaIuIu:, 3 arguments
    @glk $2B _vararg_count ret;
    return ret;
];
[ glk_window_get_stream _vararg_count ret;  ! 2Qa:Qb, 1 argument
    @glk $2C _vararg_count ret;
    return ret;
];
[ glk_window_set_echo_stream _vararg_count ret;  ! 2QaQb:, 2 arguments
    @glk $2D _vararg_count ret;
    return ret;
];
[ glk_window_get_echo_stream _vararg_count ret;  ! 2Qa:Qb, 1 argument
    @glk $2E _vararg_count ret;
    return ret;
];
[ glk_set_window _vararg_count ret;  ! 1Qa:, 1 argument
    @glk $2F _vararg_count ret;
    return ret;
];
[ glk_window_get_sibling _vararg_count ret;  ! 2Qa:Qa, 1 argument
    @glk $30 _vararg_count ret;
    return ret;
];
[ glk_stream_iterate _vararg_count ret;  ! 3Qb<Iu:Qb, 2 arguments
    @glk $40 _vararg_count ret;
    return ret;
];
[ glk_stream_get_rock _vararg_count ret;  ! 2Qb:Iu, 1 argument
    @glk $41 _vararg_count ret;
    return ret;
];
/* Opens the file a fileref names, with a filemode and a rock; 0 comes back when it cannot be
   opened. */
[ glk_stream_open_file _vararg_count ret;  ! 4QcIuIu:Qb, 3 arguments
    @glk $42 _vararg_count ret;
    return ret;
];
/* The ! marks a buffer the library keeps after returning: leave it untouched until
   glk_stream_close, when its contents are final. The array's two values and two unsigned slots
   make 4 arguments. */
[ glk_stream_open_memory _vararg_count ret;  ! 4&+#!CnIuIu:Qb, 4 arguments
    @glk $43 _vararg_count ret;
    return ret;
];
[ glk_stream_close _vararg_count ret;  ! 2Qb<[2IuIu]:, 2 arguments
    @glk $44 _vararg_count ret;
    return ret;
];
/* The signed position is measured from whichever seekmode origin comes third. */
[ glk_stream_set_position _vararg_count ret;  ! 3QbIsIu:, 3 arguments
    @glk $45 _vararg_count ret;
    return ret;
];
[ glk_stream_get_position _vararg_count ret;  ! 2Qb:Iu, 1 argument
    @glk $46 _vararg_count ret;
    return ret;
];
[ glk_stream_set_current _vararg_count ret;  ! 1Qb:, 1 argument
    @glk $47 _vararg_count ret;
    return ret;
];
[ glk_stream_get_current _vararg_count ret;  ! 1:Qb, 0 arguments
    @glk $48 _vararg_count ret;
    return ret;
];
[ glk_fileref_create_temp _vararg_count ret;  ! 3IuIu:Qc, 2 arguments
    @glk $60 _vararg_count ret;
    return ret;
];
[ glk_fileref_create_by_name _vararg_count ret;  ! 4IuSIu:Qc, 3 arguments
    @glk $61 _vararg_count ret;
    return ret;
];
[ glk_fileref_create_by_prompt _vararg_count ret;  ! 4IuIuIu:Qc, 3 arguments
    @glk $62 _vararg_count ret;
    return ret;
];
[ glk_fileref_destroy _vararg_count ret;  ! 1Qc:, 1 argument
    @glk $63 _vararg_count ret;
    return ret;
];
[ glk_fileref_iterate _vararg_count ret;  ! 3Qc<Iu:Qc, 2 arguments
    @glk $64 _vararg_count ret;
    return ret;
];
[ glk_fileref_get_rock _vararg_count ret;  ! 2Qc:Iu, 1 argument
    @glk $65 _vararg_count ret;
    return ret;
];
[ glk_fileref_delete_file _vararg_count ret;  ! 1Qc:, 1 argument
    @glk $66 _vararg_count ret;
    return ret;
];
[ glk_fileref_does_file_exist _vararg_count ret;  ! 2Qc:Iu, 1 argument
    @glk $67 _vararg_count ret;
    return ret;
];
[ glk_fileref_create_from_fileref _vararg_count ret;  ! 4IuQcIu:Qc, 3 arguments
    @glk $68 _vararg_count ret;
    return ret;
];
/* Cu is one character, written to the current stream; the _stream form names its stream first. */
[ glk_put_char _vararg_count ret;  ! 1Cu:, 1 argument
    @glk $80 _vararg_count ret;
    return ret;
];
[ glk_put_char_stream _vararg_count ret;  ! 2QbCu:, 2 arguments
    @glk $81 _vararg_count ret;
    return ret;
];
[ glk_put_string _vararg_count ret;  ! 1S:, 1 argument
    @glk $82 _vararg_count ret;
    return ret;
];
[ glk_put_string_stream _vararg_count ret;  ! 2QbS:, 2 arguments
    @glk $83 _vararg_count ret;
    return ret;
];
/* >+#Cn is a non-null array the library only reads, passed as address and length, so one slot
   needs 2 arguments. */
[ glk_put_buffer _vararg_count ret;  ! 1>+#Cn:, 2 arguments
    @glk $84 _vararg_count ret;
    return ret;
];
[ glk_put_buffer_stream _vararg_count ret;  ! 2Qb>+#Cn:, 3 arguments
    @glk $85 _vararg_count ret;
    return ret;
];
[ glk_set_style _vararg_count ret;  ! 1Iu:, 1 argument
    @glk $86 _vararg_count ret;
    return ret;
];
[ glk_set_style_stream _vararg_count ret;  ! 2QbIu:, 2 arguments
    @glk $87 _vararg_count ret;
    return ret;
];
[ glk_get_char_stream _vararg_count ret;  ! 2Qb:Iu, 1 argument
    @glk $90 _vararg_count ret;
    return ret;
];
/* The <+#Cn buffer receives at most its given length, and the result is how many characters were
   stored. */
[ glk_get_line_stream _vararg_count ret;  ! 3Qb<+#Cn:Iu, 3 arguments
    @glk $91 _vararg_count ret;
    return ret;
];
[ glk_get_buffer_stream _vararg_count ret;  ! 3Qb<+#Cn:Iu, 3 arguments
    @glk $92 _vararg_count ret;
    return ret;
];
[ glk_char_to_lower _vararg_count ret;  ! 2Cu:Cu, 1 argument
    @glk $A0 _vararg_count ret;
    return ret;
];
[ glk_char_to_upper _vararg_count ret;  ! 2Cu:Cu, 1 argument
    @glk $A1 _vararg_count ret;
    return ret;
];
/* The value is signed because hints such as indentation can be negative. */
[ glk_stylehint_set _vararg_count ret;  ! 4IuIuIuIs:, 4 arguments
    @glk $B0 _vararg_count ret;
    return ret;
];
[ glk_stylehint_clear _vararg_count ret;  ! 3IuIuIu:, 3 arguments
    @glk $B1 _vararg_count ret;
    return ret;
];
[ glk_style_distinguish _vararg_count ret;  ! 4QaIuIu:Iu, 3 arguments
    @glk $B2 _vararg_count ret;
    return ret;
];
[ glk_style_measure _vararg_count ret;  ! 5QaIuIu<Iu:Iu, 4 arguments
    @glk $B3 _vararg_count ret;
    return ret;
];
/* <+[4IuQaIuIu] is a non-null block of four words (type, window and two values); glk_select waits
   for an event and glk_select_poll returns at once. */
[ glk_select _vararg_count ret;  ! 1<+[4IuQaIuIu]:, 1 argument
    @glk $C0 _vararg_count ret;
    return ret;
];
[ glk_select_poll _vararg_count ret;  ! 1<+[4IuQaIuIu]:, 1 argument
    @glk $C1 _vararg_count ret;
    return ret;
];
/* The buffer is retained from this request until its event arrives or glk_cancel_line_event ends
   it, so leave it alone in between; the last argument counts characters already in it. */
[ glk_request_line_event _vararg_count ret;  ! 3Qa&+#!CnIu:, 4 arguments
    @glk $D0 _vararg_count ret;
    return ret;
];
/* The optional block receives the event for a partly typed line; pass 0 to drop it. */
[ glk_cancel_line_event _vararg_count ret;  ! 2Qa<[4IuQaIuIu]:, 2 arguments
    @glk $D1 _vararg_count ret;
    return ret;
];
[ glk_request_char_event _vararg_count ret;  ! 1Qa:, 1 argument
    @glk $D2 _vararg_count ret;
    return ret;
];
[ glk_cancel_char_event _vararg_count ret;  ! 1Qa:, 1 argument
    @glk $D3 _vararg_count ret;
    return ret;
];
[ glk_request_mouse_event _vararg_count ret;  ! 1Qa:, 1 argument
    @glk $D4 _vararg_count ret;
    return ret;
];
[ glk_cancel_mouse_event _vararg_count ret;  ! 1Qa:, 1 argument
    @glk $D5 _vararg_count ret;
    return ret;
];
/* Sets the timer interval in milliseconds, and 0 stops timer events. */
[ glk_request_timer_events _vararg_count ret;  ! 1Iu:, 1 argument
    @glk $D6 _vararg_count ret;
    return ret;
];
/* Two optional slots receive width and height, and a nonzero result means the image exists. */
[ glk_image_get_info _vararg_count ret;  ! 4Iu<Iu<Iu:Iu, 3 arguments
    @glk $E0 _vararg_count ret;
    return ret;
];
/* The two signed values are a position in a graphics window; in a text buffer the first is an
   imagealign value. */
[ glk_image_draw _vararg_count ret;  ! 5QaIuIsIs:Iu, 4 arguments
    @glk $E1 _vararg_count ret;
    return ret;
];
[ glk_image_draw_scaled _vararg_count ret;  ! 7QaIuIsIsIuIu:Iu, 6 arguments
    @glk $E2 _vararg_count ret;
    return ret;
];
[ glk_window_flow_break _vararg_count ret;  ! 1Qa:, 1 argument
    @glk $E8 _vararg_count ret;
    return ret;
];
[ glk_window_erase_rect _vararg_count ret;  ! 5QaIsIsIuIu:, 5 arguments
    @glk $E9 _vararg_count ret;
    return ret;
];
[ glk_window_fill_rect _vararg_count ret;  ! 6QaIuIsIsIuIu:, 6 arguments
    @glk $EA _vararg_count ret;
    return ret;
];
[ glk_window_set_background_color _vararg_count ret;  ! 2QaIu:, 2 arguments
    @glk $EB _vararg_count ret;
    return ret;
];
[ glk_schannel_iterate _vararg_count ret;  ! 3Qd<Iu:Qd, 2 arguments
    @glk $F0 _vararg_count ret;
    return ret;
];
[ glk_schannel_get_rock _vararg_count ret;  ! 2Qd:Iu, 1 argument
    @glk $F1 _vararg_count ret;
    return ret;
];
[ glk_schannel_create _vararg_count ret;  ! 2Iu:Qd, 1 argument
    @glk $F2 _vararg_count ret;
    return ret;
];
[ glk_schannel_destroy _vararg_count ret;  ! 1Qd:, 1 argument
    @glk $F3 _vararg_count ret;
    return ret;
];
[ glk_schannel_play _vararg_count ret;  ! 3QdIu:Iu, 2 arguments
    @glk $F8 _vararg_count ret;
    return ret;
];
/* Adds a repeat count and a notify value to glk_schannel_play; a nonzero notify asks for
   evtype_SoundNotify when the sound ends. */
[ glk_schannel_play_ext _vararg_count ret;  ! 5QdIuIuIu:Iu, 4 arguments
    @glk $F9 _vararg_count ret;
    return ret;
];
[ glk_schannel_stop _vararg_count ret;  ! 1Qd:, 1 argument
    @glk $FA _vararg_count ret;
    return ret;
];
[ glk_schannel_set_volume _vararg_count ret;  ! 2QdIu:, 2 arguments
    @glk $FB _vararg_count ret;
    return ret;
];
[ glk_sound_load_hint _vararg_count ret;  ! 2IuIu:, 2 arguments
    @glk $FC _vararg_count ret;
    return ret;
];
/* Sets the link value for text printed afterwards; 0 ends the link. */
[ glk_set_hyperlink _vararg_count ret;  ! 1Iu:, 1 argument
    @glk $100 _vararg_count ret;
    return ret;
];
[ glk_set_hyperlink_stream _vararg_count ret;  ! 2QbIu:, 2 arguments
    @glk $101 _vararg_count ret;
    return ret;
];
[ glk_request_hyperlink_event _vararg_count ret;  ! 1Qa:, 1 argument
    @glk $102 _vararg_count ret;
    return ret;
];
[ glk_cancel_hyperlink_event _vararg_count ret;  ! 1Qa:, 1 argument
    @glk $103 _vararg_count ret;
    return ret;
];

#Endif; ! VELLGLK_INCLUDED
