#pragma once
// The live geometry of a reflection survey window and the commands that roll
// the spread along the line between two shots: move the shot, the whole
// streamer, the first channel, every channel, or the disabled channels at the
// low end; swap the enabling; copy the geometry of a recording already made;
// enable or disable one channel; undo the last change (one level).
//
// Everything works on X coordinates only; read by numeric reading, written as
// plain number text (with its leading blank). The caller's configuration is
// never touched: the geometry is a clone of it without its disabled channels.
// Every command that changes the geometry takes the undo copy first and returns
// true; a command that changes nothing returns false. Messages go through the
// dialog service in the geometry's language.

#include <QString>
#include <memory>

class ClassConfiguration;

class StreamerGeometry {
public:
    StreamerGeometry();
    ~StreamerGeometry();

    // A clone of the configuration less its disabled channels (for each disabled
    // channel, the first channel of the clone with its ID goes).
    void initialize(const ClassConfiguration &configuration, int language);
    int language() const { return m_language; }

    ClassConfiguration &current() { return *m_current; }
    const ClassConfiguration &current() const { return *m_current; }
    const ClassConfiguration *undoCopy() const { return m_undo.get(); }
    // The geometry of the recording chosen in the file list, or none.
    const ClassConfiguration *fileConfiguration() const { return m_file.get(); }
    void setFileConfiguration(std::unique_ptr<ClassConfiguration> configuration);

    // Lowest and highest channel X of a configuration; with reset they start at
    // 1000000 and -1000000, otherwise from the values given.
    static void calcChannelCoordinateMinMax(const ClassConfiguration &configuration, bool reset,
                                            double &lowest, double &highest);
    // (highest - lowest) / (channels - 1) of the current geometry; 0 below two channels.
    double calcInterval() const;
    // The extent of both geometries with their shots (the map's view range).
    void calcStreamerMinMax(double &lowest, double &highest) const;

    bool moveShot(const QString &stepText, bool forward);
    bool moveStreamer();
    bool moveFirstChannel();
    bool moveChannels();
    // Shows "Maximum lenght of streamer reached" when the spread would pass 30000 m.
    bool moveDisabledChannels();
    bool switchEnable();
    // Shows the channel-count warning when the counts differ.
    bool copyFromFile();
    // Button 1 enables, 2 disables the channel at the position (from 1).
    bool switchChannelEnable(int button, int position);
    bool undo();
    // The box with the interval ("5m").
    void showInterval() const;
    // The interval as the shot-step box shows it (plain number text, no blank).
    QString intervalText() const;
    // The channel (position from 1) whose X lies nearest to x; 0 without channels.
    int nearestChannel(double x) const;

private:
    void takeUndo();

    int m_language = 0;
    std::unique_ptr<ClassConfiguration> m_current;
    std::unique_ptr<ClassConfiguration> m_undo;
    std::unique_ptr<ClassConfiguration> m_file;
};
