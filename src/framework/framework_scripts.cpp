// Scripts shared by the experiment scenes.
