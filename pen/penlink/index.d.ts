// penlink: digital pens behind network access points (QuilletPenAP, TCP port 7777) and behind
// a USB receiver (QuilletPen), delivered to JavaScript. Times are milliseconds since the Unix
// epoch; `kind` is the device kind (10 for access-point pens).

/** Coordinates, pen downs and pen ups. `text` is the page address, "penDown" or "penUp". */
export type StrokeCallback = (time: number, pen: string, kind: number, text: string, x: number, y: number,
                              pressure: number) => void;
/** Pen information of access-point pens. */
export type PenInfoCallback = (time: number, pen: string, kind: number, battery: number, memoryPercent: number,
                               memoryBytes: number, hardwareVersion: string, softwareVersion: string) => void;
export type PenCallback = (time: number, pen: string, kind: number) => void;
export type LevelCallback = (time: number, pen: string, kind: number, level: number) => void;
/** The access-point library could not start: -1, or -4 when its port cannot be listened on. */
export type StartErrorCallback = (code: number) => void;

/**
 * Starts both pen libraries on a worker thread. Only one run at a time: a second call before
 * stopThread() has finished throws. The process stays alive until stopThread(); a process that
 * exits without it (process.exit(), an uncaught exception, also one thrown by a callback) ends
 * the run as it exits. While callbacks are slow, at most 1000 events wait for JavaScript and
 * about as many in the libraries' queue; then the pen libraries wait, printing "队列已满，请等待".
 */
export function startThread(onStroke: StrokeCallback, onPenInfo: PenInfoCallback, onConnect: PenCallback,
                            onDisconnect: PenCallback, onMemoryFillLevel: LevelCallback,
                            onBatteryCapacity: LevelCallback, onStartError: StartErrorCallback): void;

/** Stops and releases both libraries at once; events not yet delivered are dropped. */
export function stopThread(): void;
