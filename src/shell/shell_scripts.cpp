// Scripts of the scene flow and game services.
