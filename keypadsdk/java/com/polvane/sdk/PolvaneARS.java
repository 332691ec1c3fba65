package com.polvane.sdk;

/**
 * The keypad SDK for Java hosts: static native methods over libPolvaneSDK.so, and the nine SDK
 * events delivered to a {@link Listener} on the SDK's own threads.
 *
 * <p>Texts cross as byte arrays in the SDK's code page: arrays passed in need no terminating
 * zero (one is honoured when present); arrays passed out hold the text without it, and a
 * missing text arrives as null. Call {@link #init()} once before the first event is wanted.
 */
public final class PolvaneARS {
  static {
    System.loadLibrary("PolvaneSDK");
    // Before the VM exits, the SDK stops raising events into it.
    Runtime.getRuntime().addShutdownHook(new Thread(PolvaneARS::release0, "PolvaneSDK release"));
  }

  private static native void release0();

  private PolvaneARS() {}

  /** Receives the SDK's events; every method has an empty default. */
  public interface Listener {
    default void onConnectEvent(int baseId, int mode, byte[] info) {}
    default void onHDParam(int baseId, int mode, byte[] info) {}
    default void onVoteEvent(int baseId, int mode, byte[] info) {}
    default void onKeyEvent(int baseId, int keyId, byte[] keySn, int mode, float time, byte[] info) {}
    default void onStaEvent(byte[] text) {}
    default void onLogEvent(byte[] text) {}
    default void onHDParamBySn(byte[] sn, int mode, byte[] info) {}
    default void onKeypadParam(int baseId, int keyId, byte[] keySn, int mode, byte[] info) {}
    default void onVoiceStream(int keyId, byte[] keySn, int sampleRate, int bits, int channels, byte[] data,
        int len, int endFlag) {}
  }

  private static volatile Listener listener = new Listener() {};

  /** Sets the receiver of the events (null: events are dropped). */
  public static void setListener(Listener l) {
    listener = l != null ? l : new Listener() {};
  }

  // Called by the SDK on its threads.
  static void onConnectEventCallBack(int baseId, int mode, byte[] info) { listener.onConnectEvent(baseId, mode, info); }
  static void onHDParamCallBack(int baseId, int mode, byte[] info) { listener.onHDParam(baseId, mode, info); }
  static void onVoteEventCallBack(int baseId, int mode, byte[] info) { listener.onVoteEvent(baseId, mode, info); }
  static void onKeyEventCallBack(int baseId, int keyId, byte[] keySn, int mode, float time, byte[] info) {
    listener.onKeyEvent(baseId, keyId, keySn, mode, time, info);
  }
  static void onStaEventCallBack(byte[] text) { listener.onStaEvent(text); }
  static void onLogEventCallBack(byte[] text) { listener.onLogEvent(text); }
  static void onHDParamBySnCallBack(byte[] sn, int mode, byte[] info) { listener.onHDParamBySn(sn, mode, info); }
  static void onKeypadParamCallBack(int baseId, int keyId, byte[] keySn, int mode, byte[] info) {
    listener.onKeypadParam(baseId, keyId, keySn, mode, info);
  }
  static void onVoiceStreamCallBack(int keyId, byte[] keySn, int sampleRate, int bits, int channels, byte[] data,
      int len, int endFlag) {
    listener.onVoiceStream(keyId, keySn, sampleRate, bits, channels, data, len, endFlag);
  }

  /** Points the SDK's nine callbacks at this class; does not start the SDK. Returns 1. */
  public static native int init();

  public static native int connect0(int mode, byte[] text);
  public static native int disconnect0(int baseId);
  public static native int writeHDParam0(int baseId, int mode, byte[] info);
  public static native int readHDParam0(int baseId, int mode);
  public static native int readHDParam20(int baseId, int mode, byte[] info);
  public static native int writeHDParamBySn0(byte[] sn, int mode, byte[] info);
  public static native int readHDParamBySn0(byte[] sn, int mode);
  public static native int keypadFirmwareUpdate0(int baseId, byte[] filePath, byte[] firmwareVersion, int hardware,
      int keyMode, byte[] keypads);
  public static native int deviceFirmwareUpdate0(int baseId, byte[] filePath, int deviceType, byte[] groups);
  public static native int writeKeypadShareholder0(int baseId, int keyId, byte[] keySn, int encode, byte[] name,
      int nameLen);
  public static native int writeKeypadShares0(int baseId, int keyId, byte[] keySn, int ballots, int bolMode);
  public static native int writeKeypadDataTable0(int baseId, int keyId, byte[] keySn, int downType, int downId,
      byte[] filePath);
  public static native int writeKeypadParam0(int baseId, int keyId, byte[] keySn, int mode, byte[] info);
  public static native int readKeypadParam0(int baseId, int keyId, byte[] keySn, int mode, byte[] info);
  public static native int voteStart0(int mode, byte[] info);
  public static native int voteStart20(int baseId, int mode, byte[] info);
  public static native int voteStartExt0(int baseId, int mode, byte[] info, byte[] title, byte[] keySnList);
  public static native int voteStop0();
  public static native int voteStop20(int baseId);
  public static native int voteStopByMsg0(byte[] msg);
  public static native int voteStopByMsg20(int baseId, byte[] msg);
  public static native int getResultBySN0(byte[] keypads, int resultType, int resultId);
  public static native int getResultBySN20(int baseId, byte[] keypads, int resultType, int resultId);
  public static native int getMultiResultByID0(byte[] keypads, int resultType, int resultId);
  public static native int getMultiResultByID20(int baseId, byte[] keypads, int resultType, int resultId);
  public static native int exitGetResult0();
  public static native int exitGetResult20(int baseId);
  public static native int getStaIP0();
  public static native int sendExamMultiAnswer0(byte[] answers);
  public static native int sendExamMultiAnswer20(int baseId, byte[] answers);
  public static native int SendExamChoiceAnswer1000(int baseId, byte[] answers);
  public static native int setDemoMode0(int mode, byte[] text, int value);
  public static native int setLogOn0(int n);
  public static native int stopDownload0(int baseId);
  public static native int setTitleAndSns0(int baseId, byte[] title, byte[] keypads);
  public static native int setAudioFormat0(int format);
  public static native int checkBaseConnection0();
  public static native int stopTaskAndFree0();
  public static native int readNFCData0();
  public static native int writeNFCData0(byte[] a, byte[] b, byte[] c, byte[] d);
  public static native int openNfcReader0();
  public static native int closeNfcReader0();
  public static native int addAppToWhiteList0(byte[] a, byte[] b);
  public static native int firewallConfig0();
  public static native String getVersion0();
}
