# The main window: widget tests and the end-to-end run under Xvfb.
