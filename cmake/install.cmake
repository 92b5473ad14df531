# installation: the application folder and the desktop integration
