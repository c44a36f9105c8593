# Included by ctest: the long tests get a COST, their seconds on a machine of two cores,
# roughly. ctest -j starts the costliest tests first, so that a long one does not start
# last and keep the run waiting on it alone; a build that has run its tests before knows
# their times (Testing/Temporary/CTestCostData.txt) and uses those instead. A discovered
# test is named here by its test suite, or its suite and case, as gtest names them after
# the instantiation's prefix; each of its parameters gets the same cost.
set(sarvo_test_costs
  SyncRecoveryReliabilityTest.ARecoveryBrokenOffAtAnyTableIsFinishedByTheNextStart 25
  PrinterPaper.FirstPrintAndReprintShareThePaperAndTheQr 20
  FailedAllocation 20
  KilledWriter 15
  ScansAfterSaveTest 15
  ImportResultTurns 14
  SyncPushReliabilityTest 11
  SyncDownloadTest.AFailedTableStoresNothingAndIsReported 11
  StartUp.AStoreAnotherProgramHoldsIsSaidAndOpensOnceItIsClosed 11
  ReturnDialogGeometryTest 10
  BackOfficeDayTest 10
  SaleAdjustmentGeometryTest 10
  SaleSweep 10
  LoginNamesTest 9
  PurchaseReturnDialogTest.AStoreMadeReadOnlyIsSaidInTheProgramsWordsUntilRead 9
  BenchSamples.EachSampleCarriesTheQrCodeOfItsOwnTotal 9
  ChangeQuantityTest.TheErrorLineMovesNothing 8
  BuyScansUnderDialogsTest 8
  ProvisioningRoadTest 8
  PurchaseReturnDialogTest.NothingMovesWhileTypingOrSwitchingModes 8
  PurchaseSweep 8
  StartUp.WhatTheStoresOpeningSaysIsInTheErrorLog 7
  SettingsScreenTest.AmountsShowInNumericOrderAndDeletingTheLastShowsTheEmptyMessage 6
  StatementBody 6
  SyncRecoveryReliabilityTest.AProgramKilledInTheMiddleOfARecoveryIsFinishedByTheNextStart 6
  ToastPlacesTest 6
  LoginScreenTest.ThePageShowsNoScrollBarWhenItFits 6
  DeleteAlertTest.RefusedAndThrownOperationsFailAndCloseWithFalse 6
  BackOfficeScreensTest 6
  UsersScreenTest.SearchFindsNameOrUserNameFromPageOne 6
  CatalogListsTest.DeletingTheLastRowOfTheLastPageStepsBack 5
  LoginScreenTest.AWrongPasswordShowsTheEnglishFailurePanelAndEmptiesTheField 5
  ImportScreens.AWrongPasswordKeepsCancelInView 5
  ScannerKeysTest.AScanHeldUpByABusyWindowIsOneCode 5
  DropdownTest.AClickBesideTheListGoesWhereItIsAimed 5)

set(sarvo_name)
foreach(entry ${sarvo_test_costs})
  if(sarvo_name)
    set(sarvo_cost_${sarvo_name} ${entry})
    set(sarvo_name)
  else()
    set(sarvo_name ${entry})
  endif()
endforeach()

file(GLOB sarvo_discovered "${SARVO_TESTS_BINARY_DIR}/test_*_tests.cmake")
foreach(file ${sarvo_discovered})
  file(STRINGS "${file}" added REGEX "^add_test\\(\\[=\\[")
  foreach(line ${added})
    if(NOT line MATCHES "^add_test\\(\\[=\\[(.*)\\]=\\]  ")
      continue()
    endif()
    set(test "${CMAKE_MATCH_1}")
    # "Prefix/Suite.Case/parameter  # GetParam() = ..." -> Suite.Case and Suite.
    string(REGEX REPLACE "^[^/.]*/" "" case "${test}")
    string(REGEX REPLACE "[/ ].*$" "" case "${case}")
    string(REGEX REPLACE "\\..*$" "" suite "${case}")
    if(DEFINED sarvo_cost_${case})
      set_tests_properties("${test}" PROPERTIES COST ${sarvo_cost_${case}})
    elseif(DEFINED sarvo_cost_${suite})
      set_tests_properties("${test}" PROPERTIES COST ${sarvo_cost_${suite}})
    endif()
  endforeach()
endforeach()
