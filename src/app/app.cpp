// Program options, host choice and the frame pump.
